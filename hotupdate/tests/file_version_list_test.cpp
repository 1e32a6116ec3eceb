/*
 * Checks how a release's version list is fetched, parsed and compared with the files on the
 * device, and which files are then left to download. Most tests lay out the package and document
 * files, publish a release, run Prepare() to its end and read the resulting sets; the parsing
 * tests pass text straight to parse(). The last test works on the shared() instance instead, where
 * the old list of dynamic files has to be read before the new one is recorded.
 */
#include "hotupdate/file_version_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/composite_format.h"
#include "hotupdate/game_version.h"
#include "hotupdate/tests/hot_update_fixture.h"

namespace ashen {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

constexpr const char* kInstalled = "1.2.1711000000";
constexpr const char* kTarget = "1.3.1712000000";

// Keeps the order of `files`, so a test that uses ElementsAre on the result checks the order as
// well.
std::vector<std::string> Names(const std::vector<FileVersion>& files) {
  std::vector<std::string> names;
  for (const FileVersion& file : files) names.push_back(file.Name);
  return names;
}

class FileVersionListTest : public testing::HotUpdateTest {
 protected:
  // Prepares a list that is expected to succeed. The checks are EXPECT_ because ASSERT_ cannot be
  // used in a function that returns a value. Tests of a failing preparation build the list
  // themselves.
  FileVersionList prepared(const std::string& downloadDir = "", bool compare = false) {
    FileVersionList list(downloadDir, compare, false, context());
    EXPECT_TRUE(run(list.Prepare()));
    EXPECT_TRUE(list.Prepared());
    return list;
  }
};

// A document file always decides over the in-app digest; a file only in the package with the
// right digest is never fetched.
TEST_F(FileVersionListTest, DocumentFilesOverrideTheInAppDigests) {
  // "same" is right in the package and has no document copy: not fetched. "wrongdoc" is right in
  // the package, but its damaged document copy decides: fetched. "olddoc" is outdated in the
  // package and right in the documents: not fetched. "changed" is outdated and "added" is nowhere:
  // both fetched.
  installPackage(kInstalled, {{"same", "s"}, {"wrongdoc", "w"}, {"olddoc", "old"}, {"changed", "c1"}});
  writeDoc("Bundles/Android/wrongdoc", "damaged");
  writeDoc("Bundles/Android/olddoc", "new");
  publish(kTarget, {{"same", "s"}, {"wrongdoc", "w"}, {"olddoc", "new"}, {"changed", "c2"}, {"added", "a"}});

  const FileVersionList list = prepared();
  EXPECT_THAT(Names(list.NeedDownloadFiles), ElementsAre("added", "changed", "wrongdoc"));
  EXPECT_EQ(list.Remote.at("added").Url, hostUrl() + "/Bundles/Android/added." + md5("a"));
  EXPECT_EQ(list.Remote.at("added").Size, 1);
  EXPECT_THAT(view.reports, ElementsAre(UserEventKey::DOWNLOAD_VERSION_LIST, UserEventKey::PARSE_VERSION_LIST,
                                        UserEventKey::GEN_DOWNLOAD_LIST));
}

TEST_F(FileVersionListTest, SideFolderModeSortsFilesIntoTheDownloadAndTransferSets) {
  installPackage(kInstalled, {});
  writeDoc("PreHotUpdate/Bundles/Android/ready", "r");
  writeDoc("PreHotUpdate/Bundles/Android/damaged", "x");
  writeDoc("Bundles/Android/installed", "i");
  publish(kTarget, {{"ready", "r"}, {"damaged", "d"}, {"installed", "i"}});

  // "ready" is already right in the side folder, so it only has to be transferred. "damaged" holds
  // "x" there instead of "d" and must be fetched and then transferred. "installed" is right in the
  // document folder and appears in neither set.
  const FileVersionList list = prepared("PreHotUpdate", true);
  EXPECT_THAT(Names(list.NeedDownloadFiles), ElementsAre("damaged"));
  EXPECT_THAT(Names(list.AllDownloadFiles), UnorderedElementsAre("damaged", "ready"));
  EXPECT_EQ(view.reports.front(), UserEventKey::DOWNLOAD_PRE_HOTUPDATE_VERSION_LIST);
}

TEST_F(FileVersionListTest, TheComparisonWaitsAFrameBeforeEveryFortiethEntry) {
  installPackage(kInstalled, {});
  Files files;
  // Counting entries from zero, the waits fall at 0, 40 and 80, so a hundred entries give three
  // frame changes.
  for (int i = 0; i < 100; ++i) files[Format("f{0:D3}", i)] = std::to_string(i);
  publish(kTarget, files);

  FileVersionList list("", false, false, context());
  ASSERT_TRUE(run(list.Prepare()));
  ASSERT_EQ(view.checkFrames.size(), 100u);
  std::vector<std::size_t> newFrames;
  // Collects each zero-based index whose entry was shown in a later frame than the one before it:
  // a 1 stands for the second entry.
  for (std::size_t i = 1; i < view.checkFrames.size(); ++i) {
    if (view.checkFrames[i] != view.checkFrames[i - 1]) newFrames.push_back(i);
  }
  // The progress of entry n is shown before its frame wait: the frame changes after entries 1,
  // 41 and 81 were shown, before the second, forty-second and eighty-second.
  EXPECT_THAT(newFrames, ElementsAre(1u, 41u, 81u));
  EXPECT_EQ(list.NeedDownloadFiles.size(), 100u);
}

TEST_F(FileVersionListTest, LinesWithoutThreeFieldsAreLoggedAndSkipped) {
  // Only "lonely|abc" is logged; the empty line and the one with an empty name are dropped
  // silently. The first line ends in "\r\n", and its size still has to read as 1.
  const auto entries = FileVersionList::parse("http://h", "a|0cc175b9c0f1b6a831c399e269772661|1\r\nlonely|abc\n\n|x\n");
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->size(), 1u);
  EXPECT_EQ(entries->at("a").Size, 1);
  EXPECT_TRUE(log_.contains("Invalid file info: lonely"));
  const auto texts = log_.texts();
  EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.starts_with("Invalid file info: "); }),
            1);
}

TEST_F(FileVersionListTest, AListThatTheReleaseCouldNotHaveMadeIsInvalid) {
  // Unlike a line with too few fields, which is skipped, a size with trailing characters, an empty
  // size or a name listed twice rejects the whole list.
  EXPECT_FALSE(FileVersionList::parse("http://h", "a|m|12x\n"));
  EXPECT_FALSE(FileVersionList::parse("http://h", "a|m|\n"));
  EXPECT_FALSE(FileVersionList::parse("http://h", "a|m|1\na|n|2\n"));
}

// Names come from the network and become paths: the unsafe ones are refused, the rest go on.
TEST_F(FileVersionListTest, UnsafeNamesAreRefusedAndTheRestOfTheListGoesOn) {
  const std::string longSegment(300, 'x');
  // The length given for "a\0b" is needed: without it the string would end at the zero byte and
  // become the acceptable name "a". The last name ends in the suffix of the downloader's staging
  // files, so it could collide with the staging file of "a".
  const std::vector<std::string> unsafe = {".", "..", "../a", "/a", "a/../b", "a//b", "a\\b", std::string("a\0b", 3),
                                           "dir/", "c:a", "./a", longSegment, "a" + std::string(".hu-staging")};
  std::string content = "good/name.ab|m|1\n";
  // Every line has three valid fields and a name of its own, so nothing but the name can be the
  // reason for refusing it.
  for (const std::string& name : unsafe) content += name + "|m|1\n";
  const auto entries = FileVersionList::parse("http://h", content);
  ASSERT_TRUE(entries);
  EXPECT_EQ(entries->size(), 1u);
  EXPECT_TRUE(entries->contains("good/name.ab"));
  EXPECT_TRUE(log_.contains("Unsafe file name in version list refused: ../a"));
}

TEST_F(FileVersionListTest, AFailedListIsAlertedAndFetchedAgainFromTheNextServer) {
  installPackage(kInstalled, {});
  publish(kTarget, {{"a", "a"}});
  // Only the first request for the list fails, so the fetch after the alert succeeds and
  // prepared() can return.
  server->SetFault("/1.3/Bundles/Android/version_list." + std::string(kTarget), {.status = 404, .times = 1});

  const FileVersionList list = prepared();
  ASSERT_EQ(view.alerts.size(), 1u);
  EXPECT_TRUE(view.alerts[0].starts_with("Get remote version list failed: " + hostUrl()));
  EXPECT_TRUE(log_.contains("Get remote version list failed: "));
  EXPECT_THAT(Names(list.NeedDownloadFiles), ElementsAre("a"));
}

TEST_F(FileVersionListTest, WithoutALoadingScreenAFailedListEndsThePreparation) {
  installPackage(kInstalled, {});
  publish(kTarget, {{"a", "a"}});
  server->SetFault("/1.3/Bundles/Android/version_list." + std::string(kTarget), {.status = 500});
  // With no screen to show an alert on, there is no retry to wait for: the routine ends, and
  // Prepared() stays false.
  view.open = false;

  FileVersionList list("PreHotUpdate", true, true, context());
  ASSERT_TRUE(run(list.Prepare()));
  EXPECT_FALSE(list.Prepared());
  EXPECT_THAT(list.NeedDownloadFiles, IsEmpty());
  EXPECT_THAT(view.alerts, IsEmpty());
}

TEST_F(FileVersionListTest, AVersionListOverTheCapFails) {
  installPackage(kInstalled, {});
  publish(kTarget, {{"a", std::string(4096, 'a')}, {"b", "b"}});
  view.open = false;
  // Each entry carries a 32-character digest, so a list of two files is over 16 bytes whatever the
  // size of the files.
  FileVersionList list("", false, false, context({.maxVersionListBytes = 16}));
  ASSERT_TRUE(run(list.Prepare()));
  EXPECT_FALSE(list.Prepared());
}

TEST_F(FileVersionListTest, ChangedDynamicFilesAreDeletedAfterTheUpdate) {
  installPackage(kInstalled, {{"dynamicres/kept", "k"}, {"dynamicres/changed", "c1"}});
  GameVersion::state().LocalVersion = Version(kInstalled);
  writeDoc("Bundles/Android/dynamicres/kept", "k");
  writeDoc("Bundles/Android/dynamicres/changed", "c1");
  writeDoc("Bundles/Android/dynamicres/damaged", "broken");
  // Keeps the old digests in shared(). This has to come before the new root copy is written below,
  // as ReadNewDyn() needs both sides to find what changed.
  ASSERT_TRUE(run(FileVersionList::ReadOldDyn()));
  ASSERT_TRUE(FileVersionList::shared().OldDyn);

  // The update recorded a new root copy of the dynamic list.
  const auto updated = build(kTarget, {{"dynamicres/kept", "k"}, {"dynamicres/changed", "c2"}});
  writeDoc("dynamicres_version_list",
           std::string(codec::AsText(Util::Zip(updated.DynamicVersionListText()))));
  // shared() outlives a single test, so the flag is cleared first; a true value afterwards can
  // only come from ReadNewDyn().
  FileVersionList::shared().IsDynChanged = false;
  FileVersionList::ReadNewDyn();

  // "kept" has the same digest in both lists and stays. "changed" went from "c1" to "c2", so its
  // outdated copy is deleted and the flag is set.
  EXPECT_TRUE(docExists("Bundles/Android/dynamicres/kept"));
  EXPECT_FALSE(docExists("Bundles/Android/dynamicres/changed"));
  EXPECT_TRUE(FileVersionList::shared().IsDynChanged);
  EXPECT_THAT(*FileVersionList::shared().NewDyn, IsEmpty());
  // Empties the old list but leaves the map itself in place, so OldDyn can still be dereferenced.
  FileVersionList::CleanDynDic();
  EXPECT_THAT(*FileVersionList::shared().OldDyn, IsEmpty());
}

}  // namespace
}  // namespace ashen
