// The content fixture: document folder, in-app package or folder, and the resource roots over them.
#include "tests/support/content_fixture.h"

#include <unistd.h>
#include <zip.h>

#include <fstream>
#include <sstream>

#include "platform/codec/zip_writer.h"

namespace ashen::testing {

// Gives each test a folder of its own under the system's temporary directory, with the documents
// in "data" and the in-app content beside it. SetUp points the application and resource paths
// there and installs an empty package, so a test calls UsePackage or UseFolder only when it needs
// in-app files. Both write their content first and then switch the platform and resource roots
// over to it through useInApp. TearDown puts the global paths back before it removes the folder.
void ContentTest::SetUp() {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  // A parameterised test's name holds a slash, which would nest folders: "Reads/0" becomes
  // "Reads_0".
  for (char& c : name) c = c == '/' ? '_' : c;
  root_ = std::filesystem::temp_directory_path() / ("ashen-content-" + std::to_string(::getpid()) + "-" + name);
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_ / "data");
  savedDataPath_ = engine::Application::persistentDataPath();
  engine::Application::SetPersistentDataPath(root_ / "data");
  ResourceModule::SetDocumentPath((root_ / "data").string() + "/");
  UsePackage({});
}

void ContentTest::TearDown() {
  engine::Application::SetPlatformName("Android");
  engine::Application::SetStreamingAssetsPath({});
  engine::Application::SetPersistentDataPath(savedDataPath_);
  ResourceModule::SetUseDocFiles(true);
  ResourceModule::InitResourcePath();
  std::filesystem::remove_all(root_);
}

void ContentTest::UsePackage(const ContentFiles& files, const std::set<std::string>& stored) {
  const auto package = root_ / "game.apk";
  auto writer = codec::ZipWriter::Create(package);
  ASSERT_TRUE(writer);
  // Even a package without files gets the "assets/" entry.
  writer->AddBytes("assets/", {});
  for (const auto& [name, text] : files) ASSERT_TRUE(writer->AddBytes("assets/" + name, codec::AsBytes(text)));
  ASSERT_TRUE(writer->Commit());
  if (!stored.empty()) storeUncompressed(package, stored);
  // A package is kept open per location: each new package gets a location of its own.
  const auto location = root_ / ("game-" + std::to_string(++packages_) + ".apk");
  // SetUp's empty package takes game-1.apk, so a test's first own call gets game-2.apk.
  std::filesystem::rename(package, location);
  useInApp("Android", location);
}

// Uses the same folder on each call, emptied first, so files from an earlier call don't linger.
void ContentTest::UseFolder(const std::string& platform, const ContentFiles& files) {
  const auto folder = root_ / "in-app";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const auto& [name, text] : files) writeFile(folder / name, text);
  useInApp(platform, folder);
}

void ContentTest::writeDoc(const std::string& relative, const std::string& text) const {
  writeFile(root_ / "data" / relative, text);
}

// A missing file reads as an empty string; docExists tells the two apart.
std::string ContentTest::readDoc(const std::string& relative) const {
  std::ifstream in(root_ / "data" / relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ContentTest::docExists(const std::string& relative) const {
  return std::filesystem::exists(root_ / "data" / relative);
}

// Joined as text, so an empty name gives the folder with its trailing slash, just as SetUp passed
// it to SetDocumentPath.
std::string ContentTest::docPath(const std::string& relative) const {
  return (root_ / "data").string() + "/" + relative;
}

void ContentTest::writeFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

void ContentTest::storeUncompressed(const std::filesystem::path& package, const std::set<std::string>& names) {
  int error = 0;
  zip_t* archive = zip_open(package.c_str(), 0, &error);
  ASSERT_NE(archive, nullptr);
  for (const auto& name : names) {
    const zip_int64_t index = zip_name_locate(archive, ("assets/" + name).c_str(), 0);
    ASSERT_GE(index, 0) << name;
    ASSERT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0), 0);
  }
  // libzip writes the changed compression to the package only on closing, so this must precede the
  // rename in UsePackage.
  ASSERT_EQ(zip_close(archive), 0);
}

void ContentTest::useInApp(const std::string& platform, const std::filesystem::path& location) {
  engine::Application::SetPlatformName(platform);
  engine::Application::SetStreamingAssetsPath(location);
  // Comes last, since the roots are computed from the platform and location set above.
  ResourceModule::InitResourcePath();
}

}  // namespace ashen::testing
