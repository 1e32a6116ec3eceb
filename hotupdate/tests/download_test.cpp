/*
 * Runs the downloader and its single-file task against a test web server and checks what ends up
 * in the document folder, the log and the counters. A test publishes files through listed(), which
 * returns their download records, puts faults on the served paths, and then steps the engine until
 * the routine ends. Faults are set after listed() because a served path contains the digest that
 * the record carries. A finished routine is not a successful download: the outcome is read from
 * Success and Error, from the retry log and from the files on disk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>

#include "hotupdate/download_task.h"
#include "hotupdate/downloader.h"
#include "hotupdate/staged_update.h"
#include "hotupdate/tests/hot_update_fixture.h"

namespace ashen {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Orvane::Downloader;
using Orvane::DownloadTask;

constexpr const char* kTarget = "1.3.1712000000";

class DownloadTest : public testing::HotUpdateTest {
 protected:
  // Publishes `files` as the target release and returns one record for each, in name order, so
  // that index 1 of a, b and c is "b". Digest and size come from the published text itself, so a
  // body that does not match its record can only come from a fault.
  std::vector<FileVersion> listed(const Files& files) {
    publish(kTarget, files);
    std::vector<FileVersion> out;
    for (const auto& [name, text] : files) {
      out.push_back({name, hostUrl() + "/Bundles/Android/" + name + "." + md5(text), md5(text),
                     static_cast<std::int64_t>(text.size()), 0, 0});
    }
    return out;
  }

  // The path as the server sees it, without the host, for faults and request counts. The "1.3"
  // repeats the first two parts of kTarget and has to change with them.
  std::string servedPath(const FileVersion& file) const { return "/1.3/Bundles/Android/" + file.Name + "." + file.MD5; }

  // Counts log entries equal to the whole of `text`, so "remaining: 1" does not also count
  // "remaining: 10".
  std::size_t countLog(const std::string& text) const {
    const auto texts = log_.texts();
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
  }
};

TEST_F(DownloadTest, AnEmptyQueueEndsAfterOneFrameWithoutALog) {
  Downloader downloader(5, {}, nullptr, "");
  const auto handle = host->StartCoroutine(downloader.Start(false));
  engine.Step(kFrame);
  EXPECT_TRUE(handle.isDone());
  EXPECT_THAT(log_.texts(), IsEmpty());
}

// Three files, one failing twice: two retry passes one second apart, each logged.
TEST_F(DownloadTest, FailedFilesAreRetriedByLaterPassesUntilAllArrive) {
  const auto files = listed({{"a", "alpha"}, {"b", "bravo"}, {"c", "charlie"}});
  // The first two requests for "b" get status 500 and the third gets the file, hence the three
  // requests counted below.
  server->SetFault(servedPath(files[1]), {.status = 500, .times = 2});
  std::vector<double> fractions;
  Downloader downloader(5, files, [&](Downloader& d) {
    fractions.push_back(static_cast<double>(d.FinishedSize) / static_cast<double>(d.TotalSize));
  }, "");
  std::vector<std::string> arrived;
  downloader.OnFileDowloaded([&](const std::string& name) { arrived.push_back(name); });

  const double start = engine.time().realtimeSinceStartup();
  ASSERT_TRUE(run(downloader.Start(false)));
  EXPECT_GE(engine.time().realtimeSinceStartup() - start, 2.0);
  // The first and second pass each end with one file left and log it; the third leaves none and
  // adds no line.
  EXPECT_EQ(countLog("UpdateRes not complete! remaining: 1"), 2u);
  EXPECT_EQ(countLog("UpdateRes not complete! remainingFile: b"), 2u);
  EXPECT_EQ(server->requestCount(servedPath(files[1])), 3u);
  // "a" and "c" arrive in the first pass, in either order; "b" in the third.
  ASSERT_EQ(arrived.size(), 3u);
  EXPECT_EQ(arrived.back(), "b");
  EXPECT_EQ(readDoc("Bundles/Android/b"), "bravo");
  // The failed bytes are withdrawn and the retried file is counted again: the fraction falls.
  EXPECT_TRUE(std::adjacent_find(fractions.begin(), fractions.end(), std::greater<>()) != fractions.end());
}

// A daemon keeps running, starts files added later and installs each as it arrives.
TEST_F(DownloadTest, ADaemonInstallsFilesAddedWhileItRuns) {
  const auto files = listed({{"a", "alpha"}, {"b", "bravo"}});
  Downloader downloader(5, "");
  std::vector<std::string> arrived;
  downloader.OnFileDowloaded([&](const std::string& name) { arrived.push_back(name); });
  // The queue is still empty here. Without the daemon flag the routine would end after one frame,
  // before anything is added.
  const auto handle = host->StartCoroutine(downloader.Start(true));
  run([](Downloader& d, const FileVersion& file) -> engine::Routine {
    d.AddTask(file);
    co_await engine::WaitForSeconds(0.5);
  }(downloader, files[0]));
  // By now "a" has had half a second to arrive, and "b" follows a second later, so the daemon has
  // to pick up work after its queue has run dry.
  run([](Downloader& d, const FileVersion& file) -> engine::Routine {
    co_await engine::WaitForSeconds(1.0);
    d.AddTask(file);
    co_await engine::WaitForSeconds(1.5);
  }(downloader, files[1]));
  EXPECT_FALSE(handle.isDone());
  // The daemon's routines use the downloader: they stop before it goes.
  host->StopAllCoroutines();
  EXPECT_THAT(arrived, ElementsAre("a", "b"));
  EXPECT_EQ(readDoc("Bundles/Android/a"), "alpha");
  EXPECT_EQ(readDoc("Bundles/Android/b"), "bravo");
}

TEST_F(DownloadTest, AnErrorStatusWithoutTextIsRecordedWithItsCode) {
  auto file = listed({{"a", "alpha"}}).front();
  server->SetFault(servedPath(file), {.status = 404});
  DownloadTask task(file, docPath("Bundles/Android/a"));
  // The routine runs to its end even though the transfer fails; only Success and Error tell the
  // failure.
  ASSERT_TRUE(run(task.Start([](std::int64_t) {})));
  EXPECT_FALSE(task.Success);
  EXPECT_EQ(task.Error, "http error: 404");
  EXPECT_FALSE(docExists("Bundles/Android/a"));
}

TEST_F(DownloadTest, AddTaskOrdersTheQueueByPriority) {
  Downloader downloader(5, "");
  // The order of the adds matters: a file of priority 0 goes to the back without sorting. After 2
  // and 0 the queue is still 2, 0, and adding 1 sorts it to 0, 1, 2. With 0 added last it would
  // stay at the back.
  for (const int priority : {2, 0, 1}) downloader.AddTask({std::to_string(priority), "", "", 10, priority, 0});
  std::vector<std::int32_t> order;
  for (const FileVersion& file : downloader.Files()) order.push_back(file.Priority);
  EXPECT_THAT(order, ElementsAre(0, 1, 2));
  EXPECT_EQ(downloader.TotalCount, 3);
  EXPECT_EQ(downloader.TotalSize, 30);
}

// A wrong, over-long or cut-off body never replaces the installed file, and leaves no staging.
TEST_F(DownloadTest, ABadBodyNeverReachesTheListedName) {
  struct Case {
    const char* name;
    tools::FileFault fault;
  };
  // The listed body is "alpha", five bytes. "other" has five bytes too, so only the digest can
  // tell it apart; 64 bytes run past the listed size; the last case breaks off after two of the
  // five.
  const std::vector<Case> cases = {
      {"wrong body", {.body = std::string("other")}},
      {"longer than listed", {.body = std::string(64, 'x')}},
      {"dropped", {.dropAfterBytes = 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = listed({{"a", "alpha"}}).front();
    writeDoc("Bundles/Android/a", "installed");
    server->SetFault(servedPath(file), c.fault);
    DownloadTask task(file, docPath("Bundles/Android/a"));
    ASSERT_TRUE(run(task.Start([](std::int64_t) {})));
    EXPECT_FALSE(task.Success);
    EXPECT_EQ(readDoc("Bundles/Android/a"), "installed");
    EXPECT_FALSE(docExists("Bundles/Android/a.hu-staging"));
    // Each case publishes the same text and so uses the same served path: a fault left standing
    // could reach into the next case.
    server->ClearFaults();
  }
}

TEST_F(DownloadTest, AStalledTransferFailsAndIsRetried) {
  const auto files = listed({{"a", "alpha"}});
  // The first answer starts after 300 ms, three times the stall limit set below; the retry is
  // served without delay.
  server->SetFault(servedPath(files[0]), {.firstByteDelay = std::chrono::milliseconds(300), .times = 1});
  HotUpdateSettings settings;
  settings.stallLimit = std::chrono::milliseconds(100);
  Downloader downloader(5, files, nullptr, "", settings);
  // The stall limit is real time on the I/O thread: every frame waits on the web client a
  // little, so that the retry a second of frames later finds the slow answer already sent.
  const auto handle = host->StartCoroutine(downloader.Start(false));
  // The bound of 500 frames turns a download that never ends into a failed check instead of a
  // hanging test.
  for (int frame = 0; frame < 500 && !handle.isDone(); ++frame) {
    engine.Step(kFrame);
    engine.web().WaitForCompletion(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(handle.isDone());
  EXPECT_EQ(countLog("UpdateRes not complete! remainingFile: a"), 1u);
  EXPECT_EQ(readDoc("Bundles/Android/a"), "alpha");
}

TEST_F(DownloadTest, APlantedSymbolicLinkIsNeverWrittenThrough) {
  const auto outside = root_ / "outside";
  std::filesystem::create_directories(outside);
  std::filesystem::create_directories(root_ / "data/Bundles/Android");
  // Two kinds of link: "ui" is a folder on the way to the file, "direct" is the file's own name.
  // The target of "direct" does not exist yet, so a write through either link would create a file
  // in `outside`, which the last check would find.
  std::filesystem::create_symlink(outside, root_ / "data/Bundles/Android/ui");
  std::filesystem::create_symlink(outside / "file", root_ / "data/Bundles/Android/direct");
  const auto files = listed({{"ui/main", "m"}, {"direct", "d"}});
  for (const FileVersion& file : files) {
    // The task is run directly, without the downloader, so that its own error can be read and no
    // retry pass follows.
    DownloadTask task(file, docPath("Bundles/Android/" + file.Name));
    ASSERT_TRUE(run(task.Start([](std::int64_t) {})));
    EXPECT_FALSE(task.Success);
    EXPECT_TRUE(task.Error.starts_with("unsafe path")) << task.Error;
  }
  EXPECT_TRUE(std::filesystem::is_empty(outside));
}

}  // namespace
}  // namespace ashen
