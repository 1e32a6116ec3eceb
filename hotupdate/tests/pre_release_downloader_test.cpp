#include "hotupdate/pre_release_downloader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "hotupdate/tests/hot_update_fixture.h"

namespace ashen {
namespace {

constexpr const char* kInstalled = "1.3.2";
constexpr const char* kPreRelease = "1.3.5";

class PreReleaseDownloaderTest : public testing::HotUpdateTest {
 protected:
  void SetUp() override {
    HotUpdateTest::SetUp();
    installPackage(kInstalled, {{"same", "s"}});
    publish(kPreRelease, {{"same", "s"}, {"new1", "n1"}, {"new2", "n2"}});
  }

  PreReleaseDownloader downloader(std::optional<std::string> version = kPreRelease) {
    return PreReleaseDownloader(std::move(version), [this] { return server->url(); }, view);
  }

  void completeSideFolder() {
    PreReleaseDownloader first = downloader();
    ASSERT_TRUE(run(first.DownloadPreRelease()));
  }
};

TEST_F(PreReleaseDownloaderTest, WithoutAnAnnouncementNothingIsDownloaded) {
  const PreReleaseDownloader none = downloader(std::nullopt);
  EXPECT_EQ(none.RemoteVersion, Version("0.0.0"));
  for (const char* installed : {"0.0.0", "1.3.2", "9.9.9"}) EXPECT_FALSE(none.NeedDownloadPreRelease(Version(installed)));
}

TEST_F(PreReleaseDownloaderTest, AnEmptySideFolderIsFilledAndMarkedComplete) {
  PreReleaseDownloader pre = downloader();
  EXPECT_TRUE(pre.NeedDownloadPreRelease(Version(kInstalled)));
  ASSERT_TRUE(run(pre.DownloadPreRelease()));
  EXPECT_TRUE(log_.contains("GameVersionList.DownloadPreRelease2"));
  EXPECT_EQ(readDoc("PreReleaseUpdate/Bundles/Android/new1"), "n1");
  EXPECT_FALSE(docExists("PreReleaseUpdate/Bundles/Android/same"));
  EXPECT_EQ(readDoc("PreReleaseUpdate/version.txt"), kPreRelease);

  const PreReleaseDownloader next = downloader();
  EXPECT_TRUE(next.Local);
  EXPECT_FALSE(next.NeedDownloadPreRelease(Version(kInstalled)));
}

TEST_F(PreReleaseDownloaderTest, AnInterruptedDownloadRunsAgainAndSkipsWhatIsComplete) {
  writeDoc("PreReleaseUpdate/version.txt", kPreRelease);
  writeDoc("PreReleaseUpdate/Bundles/Android/new1", "n1");
  PreReleaseDownloader pre = downloader();
  EXPECT_FALSE(pre.Local);
  ASSERT_TRUE(pre.NeedDownloadPreRelease(Version(kInstalled)));
  ASSERT_TRUE(run(pre.DownloadPreRelease()));
  ASSERT_EQ(pre.NeedDownloadFiles.size(), 1u);
  EXPECT_EQ(pre.NeedDownloadFiles[0].Name, "new2");
  EXPECT_TRUE(downloader().Local);
}

TEST_F(PreReleaseDownloaderTest, TheSideFolderIsTransferredOnlyWhenItIsNotAheadOfTheTarget) {
  completeSideFolder();
  PreReleaseDownloader pre = downloader();
  EXPECT_TRUE(pre.NeedTransfer(Version(kInstalled), Version("1.3.5")));
  EXPECT_FALSE(pre.NeedTransfer(Version(kInstalled), Version("1.3.4")));
  EXPECT_FALSE(pre.NeedTransfer(Version("1.3.5"), Version("1.3.6")));

  ASSERT_TRUE(run(pre.DoTransfer()));
  EXPECT_TRUE(pre.Transferred());
  EXPECT_EQ(readDoc("Bundles/Android/new1"), "n1");
  EXPECT_EQ(readDoc("Bundles/Android/new2"), "n2");
  EXPECT_FALSE(docExists("PreReleaseUpdate"));
  EXPECT_FALSE(docExists("Bundles/Android/version_list"));
  EXPECT_TRUE(log_.contains("GameVersionList.TransferPreReleaseFiles 2"));
}

TEST_F(PreReleaseDownloaderTest, AFailedListAbandonsThePreReleaseWithoutRetry) {
  server->SetFault("/1.3/Bundles/Android/version_list.1.3.5", {.status = 500});
  PreReleaseDownloader pre = downloader();
  ASSERT_TRUE(run(pre.DownloadPreRelease()));
  EXPECT_FALSE(docExists("PreReleaseUpdate/version.txt"));
  EXPECT_EQ(server->requestCount("/1.3/Bundles/Android/version_list.1.3.5"), 1u);
  EXPECT_EQ(view.reports.back(), UserEventKey::DOWNLOAD_PRE_RELEASE_VERSION_LIST_ERROR);
}

}  // namespace
}  // namespace ashen
