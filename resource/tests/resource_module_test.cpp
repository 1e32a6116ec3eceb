/*
 * Pins down how ResourceModule turns a platform name and an in-app location into root addresses,
 * and how a relative path is then resolved to the document copy, the in-app copy or neither. The
 * fixture begins with Android content in a package; tests for other platforms switch to a folder
 * or set the platform and path themselves. The roots follow from those settings, so
 * InitResourcePath has to run after a direct change. Further tests cover reading the bytes and
 * what gets logged on failure.
 */
#include "resource/resource_module.h"

#include <gtest/gtest.h>

#include "tests/support/content_fixture.h"

namespace ashen {
namespace {

using Type = GetResourceFullPathType;

class ResourceModuleTest : public testing::ContentTest {};

TEST_F(ResourceModuleTest, AndroidRootsAddressThePackage) {
  const std::string package = engine::Application::streamingAssetsPath().string();
  EXPECT_EQ(ResourceModule::BundlesPathRelative(), "Bundles/Android/");
  EXPECT_EQ(ResourceModule::ProductPath(), package + "!/assets/");
  EXPECT_EQ(ResourceModule::ApplicationPath(), "jar:file://" + package + "!/assets");
  EXPECT_EQ(ResourceModule::ProductPathWithProtocol(), "jar:file://" + package + "!/assets/");
  EXPECT_EQ(ResourceModule::DocumentPathWithProtocol(), "file://" + docPath(""));
  EXPECT_EQ(ResourceModule::GetAppDataPath(), (root_ / "data").string());
}

TEST_F(ResourceModuleTest, DesktopRootsAddressThePlainFolder) {
  UseFolder("Windows", {});
  const std::string folder = (root_ / "in-app").string();
  EXPECT_EQ(ResourceModule::BundlesPathRelative(), "Bundles/Windows/");
  EXPECT_EQ(ResourceModule::ProductPath(), folder + "/");
  EXPECT_EQ(ResourceModule::ProductPathWithProtocol(), "file://" + folder + "/");
  // On the desktop ApplicationPath points at the data folder, not at the in-app folder the product
  // paths use.
  EXPECT_EQ(ResourceModule::ApplicationPath(), "file://" + (root_ / "data").string());
}

TEST_F(ResourceModuleTest, IOSRootsEscapeTheFolderAddress) {
  std::filesystem::create_directories(root_ / "My Game");
  engine::Application::SetPlatformName("iOS");
  engine::Application::SetStreamingAssetsPath(root_ / "My Game");
  ResourceModule::InitResourcePath();
  EXPECT_EQ(ResourceModule::BundlesPathRelative(), "Bundles/iOS/");
  EXPECT_EQ(ResourceModule::ProductPath(), (root_ / "My Game").string() + "/");
  // Only the address with the protocol is escaped, turning the space into %20; ProductPath keeps
  // the space because it is a plain file path.
  EXPECT_EQ(ResourceModule::ProductPathWithProtocol(), "file://" + root_.string() + "/My%20Game/");
}

TEST_F(ResourceModuleTest, DesktopContentInAPackageIsReported) {
  // Only the platform name changes. The in-app location is still the fixture's package, and that
  // mismatch is what gets reported.
  engine::Application::SetPlatformName("Windows");
  ResourceModule::InitResourcePath();
  EXPECT_TRUE(log_.contains("of Windows content must be a folder"));
}

TEST_F(ResourceModuleTest, AnUnknownPlatformIsReportedAndReadAsWindows) {
  engine::Application::SetPlatformName("Linux");
  EXPECT_EQ(ResourceModule::GetBuildPlatformName(), "Windows");
  EXPECT_TRUE(log_.contains("Unknown build platform Linux"));
}

// Which copy a relative path in both places resolves to, by the two switches of the lookup.
TEST_F(ResourceModuleTest, TheDocumentCopyShadowsTheInAppCopyWheneverTheDocumentIsConsulted) {
  UsePackage({{"stage", "packed"}});
  writeDoc("stage", "installed");
  struct Case {
    bool useDocFiles;
    bool includeDocument;
    Type expected;
  };
  // Either switch is enough to reach the document copy; only with both off does the in-app copy
  // win.
  for (const Case c : {Case{true, false, Type::InDocument}, Case{true, true, Type::InDocument},
                       Case{false, true, Type::InDocument}, Case{false, false, Type::InApp}}) {
    ResourceModule::SetUseDocFiles(c.useDocFiles);
    std::string fullPath;
    EXPECT_EQ(ResourceModule::GetResourceFullPath("stage", false, fullPath, c.includeDocument), c.expected)
        << c.useDocFiles << c.includeDocument;
    // The call asks for no protocol. The document path obeys, but the in-app address carries one
    // anyway, because on Android a file inside the package is addressed through its jar URL.
    EXPECT_EQ(fullPath, c.expected == Type::InDocument ? docPath("stage") : ResourceModule::ProductPathWithProtocol() + "stage");
  }
}

TEST_F(ResourceModuleTest, OnAndroidTheInAppAddressIsAlwaysTheJarUrl) {
  UsePackage({{"Lua/clientNet.zip", "lua"}});
  std::string fullPath;
  ASSERT_EQ(ResourceModule::GetResourceFullPath("Lua/clientNet.zip", false, fullPath, false), Type::InApp);
  EXPECT_EQ(fullPath, ResourceModule::ProductPathWithProtocol() + "Lua/clientNet.zip");
  EXPECT_TRUE(fullPath.starts_with("jar:file://"));
}

TEST_F(ResourceModuleTest, OnTheDesktopTheInAppAddressCarriesTheProtocolOnlyWhenAsked) {
  UseFolder("MacOS", {{"stage", "Develop"}});
  std::string plain;
  std::string url;
  ASSERT_EQ(ResourceModule::GetResourceFullPath("stage", false, plain, false), Type::InApp);
  ASSERT_EQ(ResourceModule::GetResourceFullPath("stage", true, url, false), Type::InApp);
  EXPECT_EQ(plain, ResourceModule::ProductPath() + "stage");
  EXPECT_EQ(url, "file://" + (root_ / "in-app").string() + "/stage");
}

TEST_F(ResourceModuleTest, AMissingFileIsInvalidAndReported) {
  // Starts with leftover text to show that a failed lookup clears the output string instead of
  // leaving the caller's old value in it.
  std::string fullPath = "stale";
  EXPECT_EQ(ResourceModule::GetResourceFullPath("nowhere.txt", true, fullPath, true), Type::Invalid);
  EXPECT_EQ(fullPath, "");
  EXPECT_TRUE(log_.contains("[Not Found] StreamingAssetsPath Url Resource: nowhere.txt"));
  // The one-argument lookup gives the empty string for it.
  EXPECT_EQ(ResourceModule::GetResourceFullPath("nowhere.txt"), "");
  EXPECT_FALSE(ResourceModule::ContainsResourceUrl("nowhere.txt"));
}

TEST_F(ResourceModuleTest, AnEmptyPathIsReportedAndLookedUpAnyway) {
  EXPECT_EQ(ResourceModule::GetResourceFullPath(""), "");
  EXPECT_TRUE(log_.contains("尝试获取一个空的资源路径！"));
}

TEST_F(ResourceModuleTest, TheDocumentUrlIsGivenEvenWhenTheFileIsMissing) {
  std::string url;
  EXPECT_FALSE(ResourceModule::TryGetDocumentResourceUrl("Bundles/Android/a", true, url));
  EXPECT_EQ(url, "file://" + docPath("Bundles/Android/a"));
  writeDoc("Bundles/Android/a", "x");
  EXPECT_TRUE(ResourceModule::TryGetDocumentResourceUrl("Bundles/Android/a", false, url));
  EXPECT_EQ(url, docPath("Bundles/Android/a"));
}

TEST_F(ResourceModuleTest, InAppReadsGoThroughThePackageOrTheFolder) {
  UsePackage({{"Bundles/Android/ui/main", "packed bytes"}});
  // Backslashes are accepted in the existence check, both for the package here and for the folder
  // below, though the files are stored under forward slashes.
  EXPECT_TRUE(ResourceModule::IsStreamingAssetsExists("Bundles\\Android\\ui\\main"));
  EXPECT_EQ(ResourceModule::LoadSyncFromStreamingAssets("Bundles/Android/ui/main"), codec::ToBytes("packed bytes"));

  UseFolder("Windows", {{"Bundles/Windows/ui/main", "folder bytes"}});
  EXPECT_TRUE(ResourceModule::IsStreamingAssetsExists("Bundles\\Windows\\ui\\main"));
  EXPECT_EQ(ResourceModule::LoadSyncFromStreamingAssets("Bundles/Windows/ui/main"), codec::ToBytes("folder bytes"));

  // Cleared so that the empty log below speaks only for the missing read, not for the set-up and
  // reads before it.
  log_.clear();
  EXPECT_EQ(ResourceModule::LoadSyncFromStreamingAssets("missing"), std::nullopt);
  EXPECT_TRUE(log_.entries().empty());  // a missing in-app file is not an error
}

TEST_F(ResourceModuleTest, ReadAllBytesOfAMissingFileIsLoggedAndGivesNothing) {
  const std::string missing = docPath("missing.bin");
  EXPECT_EQ(ResourceModule::ReadAllBytes(missing), std::nullopt);
  // Stops the test here if nothing was logged, since back() on an empty list is undefined.
  ASSERT_FALSE(log_.entries().empty());
  EXPECT_EQ(log_.entries().back().kind, log::LogKind::Error);
  EXPECT_TRUE(log_.contains("ReadAllBytes file not found: " + missing));
}

TEST_F(ResourceModuleTest, TheFirstInstanceCallKeepsItsSimulateFlag) {
  // The flag takes effect only on the call that creates the instance. The second call passes
  // false, yet returns the same object and leaves the flag true.
  ResourceModule& first = ResourceModule::Instance(true);
  EXPECT_EQ(&ResourceModule::Instance(false), &first);
  EXPECT_TRUE(ResourceModule::GetIsSimulateHotUpdate());
}

}  // namespace
}  // namespace ashen
