/*
 * Drives ResMgr's file-level functions over real content: a package holding the in-app files and a
 * document folder beside it. The tests place a copy in one or both, call ResMgr by relative path,
 * and compare the bytes, the text or the logged line. Version comparison needs no content and so
 * runs without the fixture. The last test combines both sides, since its outcome depends on the
 * versions and stages in the two places.
 */
#include "resource/res_mgr.h"

#include <gtest/gtest.h>

#include "platform/codec/gzip.h"
#include "tests/support/content_fixture.h"

namespace ashen {
namespace {

class ResMgrTest : public testing::ContentTest {};

TEST_F(ResMgrTest, LoadFileBytesReadsTheDocumentCopyWhenAskedEvenWithoutUseDocFiles) {
  UsePackage({{"version.txt", "1.2.0"}});
  writeDoc("version.txt", "1.2.5");
  // With the switch off, the second argument of LoadFileBytes alone decides whether the document
  // copy is read.
  ResourceModule::SetUseDocFiles(false);

  EXPECT_EQ(ResMgr::LoadFileBytes("version.txt", true), codec::ToBytes("1.2.5"));
  EXPECT_EQ(ResMgr::LoadFileBytes("version.txt", false), codec::ToBytes("1.2.0"));
  EXPECT_EQ(ResMgr::GetLocalVersion(), "1.2.5");
  EXPECT_EQ(ResMgr::GetPackageVersion(), "1.2.0");
  EXPECT_EQ(ResMgr::LoadFileBytes("missing", true), std::nullopt);
}

TEST_F(ResMgrTest, CompressedFilesAreReadAsText) {
  const auto gzip = codec::GzipCompress(codec::AsBytes("a|md5|1\n"));
  UsePackage({{"Bundles/Android/version_list", std::string(codec::AsText(gzip))}, {"plain", "not gzip"}});
  EXPECT_EQ(ResMgr::LoadAndUnzipInAppFile("Bundles/Android/version_list"), "a|md5|1\n");
  EXPECT_EQ(ResMgr::LoadAndUnzipFile("Bundles/Android/version_list"), "a|md5|1\n");
  // A file that exists but is not gzip gives the same empty result as a missing one, so a caller
  // cannot tell the two apart.
  EXPECT_EQ(ResMgr::LoadAndUnzipFile("plain"), std::nullopt);
  EXPECT_EQ(ResMgr::LoadAndUnzipFile("missing"), std::nullopt);
}

TEST_F(ResMgrTest, DocumentFilesAreWrittenReadAndDeletedByRelativePath) {
  EXPECT_EQ(ResMgr::ReadDocFile("Bundles/Android/a"), std::nullopt);
  ASSERT_TRUE(ResMgr::WriteDocFile("Bundles/Android/a", codec::AsBytes("bytes")));  // folders created
  EXPECT_EQ(readDoc("Bundles/Android/a"), "bytes");
  EXPECT_EQ(ResMgr::ReadDocFile("Bundles/Android/a"), codec::ToBytes("bytes"));
  ResMgr::DeleteDocFile("Bundles/Android/a");
  EXPECT_FALSE(docExists("Bundles/Android/a"));
  ResMgr::DeleteDocFile("Bundles/Android/a");  // already gone: nothing happens
}

TEST(IsBiggerThanTest, ComparesTheThreeNumbersInTurn) {
  struct Case {
    const char* a;
    const char* b;
    bool bigger;
  };
  // Parts compare as numbers, so 10 beats 9, and a later part counts only when the earlier ones
  // tie: 1.3.0 beats 1.2.1711008000. Surrounding whitespace is ignored, an empty part ranks no
  // lower than 0, and a fourth part is not compared.
  for (const Case c : {Case{"1.2.10", "1.2.9", true}, Case{"1.2.9", "1.2.9", false}, Case{"2.0.0", "1.9.9", true},
                       Case{"1.9.9", "2.0.0", false}, Case{"1.3.0", "1.2.1711008000", true},
                       Case{" 1.2.1711008001\n", "1.2.1711008000", true}, Case{"1..1", "1.0.0", true},
                       Case{"1.2.3.9", "1.2.3.1", false}}) {
    EXPECT_EQ(ResMgr::IsBiggerThan(c.a, c.b), c.bigger) << c.a << " > " << c.b;
  }
}

// The classification's three outcomes; it never changes UseDocFiles.
TEST_F(ResMgrTest, SetFileSearchStrategyClassifiesTheInstalledContent) {
  struct Case {
    const char* name;
    std::optional<std::string> docVersion;
    std::string docStage;
    const char* line;
  };
  const Case cases[] = {
      {"packed only", std::nullopt, "Product", "只有内部文件, UseDocFiles: false"},
      {"newer, same stage", "1.2.1711008000", "Product", "外部版本大, UseDocFiles: true"},
      {"newer, other stage", "1.2.1711008000", "Master", "外部版本小, UseDocFiles: false"},
      {"older, same stage", "1.1.0", "Product", "外部版本小, UseDocFiles: false"},
      {"equal, same stage", "1.2.0", "Product", "外部版本小, UseDocFiles: false"},
  };
  for (const Case& c : cases) {
    UsePackage({{"version.txt", "1.2.0\n"}, {"stage", "Product"}});
    // Wiped for each case, or a version.txt written by an earlier one would still be there when
    // docVersion is empty.
    std::filesystem::remove_all(root_ / "data");
    if (c.docVersion) writeDoc("version.txt", *c.docVersion);
    writeDoc("stage", c.docStage);
    // Three cases expect the same line, so one left from the previous case would let the next pass
    // wrongly.
    log_.clear();

    ResMgr::SetFileSearchStrategy();

    EXPECT_TRUE(log_.contains(c.line)) << c.name;
    // The switch stays true even where the logged line ends in false.
    EXPECT_TRUE(ResourceModule::UseDocFiles()) << c.name;
  }
}

}  // namespace
}  // namespace ashen
