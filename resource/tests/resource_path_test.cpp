/*
 * Checks how a ResourcePath resolves one relative name against the content shipped with the app
 * and against the document folder. Each test lays out app content as a package or a folder, or
 * writes document files, and then asks for paths, contents and digests. A name that resolves to
 * nothing is expected to give nullopt, and the current path switches to the document copy as soon
 * as one exists.
 */
#include "resource/resource_path.h"

#include <gtest/gtest.h>

#include "platform/codec/gzip.h"
#include "tests/support/content_fixture.h"

namespace ashen {
namespace {

class ResourcePathTest : public testing::ContentTest {};

// Returns the raw gzip bytes in a std::string, so that packed content can be handed to the fixture
// like ordinary text.
std::string gzipText(std::string_view text) { return std::string(codec::AsText(codec::GzipCompress(codec::AsBytes(text)))); }

TEST_F(ResourcePathTest, FromAPackageTheInAppPathIsTheRelativePath) {
  UsePackage({{"Lua/list", gzipText("packed list")}, {"stage", "Develop"}});
  const ResourcePath list("Lua/list");
  EXPECT_EQ(list.PathInApp(), "Lua/list");
  EXPECT_EQ(list.UnsafePathInApp(), ResourceModule::ProductPathWithProtocol() + "Lua/list");
  EXPECT_EQ(list.InAppUnzipContent(), "packed list");
  EXPECT_EQ(ResourcePath("stage").InAppContent(), "Develop");
  // A missing name gives nullopt, which callers can tell from a file that is there but empty.
  EXPECT_EQ(ResourcePath("missing").InAppContent(), std::nullopt);
  EXPECT_EQ(ResourcePath("missing").PathInApp(), std::nullopt);
}

TEST_F(ResourcePathTest, FromAFolderTheInAppPathIsTheFileAndIsLogged) {
  UseFolder("Windows", {{"stage", "Develop"}});
  const ResourcePath stage("stage");
  const std::string file = ResourceModule::ProductPath() + "stage";
  EXPECT_EQ(stage.UnsafePathInApp(), file);
  EXPECT_EQ(stage.PathInApp(), file);
  EXPECT_TRUE(log_.contains("PathInApp: " + file));
  EXPECT_EQ(stage.InAppContent(), "Develop");
}

TEST_F(ResourcePathTest, TheCurrentPathPrefersTheDocumentCopy) {
  UsePackage({{"stage", "packed"}});
  const ResourcePath stage("stage");
  EXPECT_EQ(stage.CurrentPath(), "stage");
  EXPECT_EQ(stage.PathInDocument(), std::nullopt);
  EXPECT_EQ(stage.DocumentContent(), std::nullopt);
  EXPECT_EQ(stage.DocumentMD5(), std::nullopt);

  // The same ResourcePath object is asked again after the file appears, so a "not there" answer
  // must not be remembered from the earlier calls.
  writeDoc("stage", "installed");
  EXPECT_EQ(stage.CurrentPath(), docPath("stage"));
  EXPECT_EQ(stage.DocumentContent(), "installed");
  EXPECT_EQ(stage.DocumentMD5(), "73329564760013a7824ff9d5d1af91ff");
  EXPECT_EQ(stage.UnsafePathInDocument(), docPath("stage"));
}

TEST_F(ResourcePathTest, DocumentUnzipContentNeedsGzip) {
  writeDoc("a", gzipText("inflated"));
  writeDoc("b", "plain");
  EXPECT_EQ(ResourcePath("a").DocumentUnzipContent(), "inflated");
  // Text without a gzip header is refused, not handed back as it is.
  EXPECT_EQ(ResourcePath("b").DocumentUnzipContent(), std::nullopt);
  EXPECT_EQ(ResourcePath::GetFileContent(std::nullopt), std::nullopt);
  EXPECT_EQ(ResourcePath::GetFileMD5(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace ashen
