// The background download manager against the local file server and its faults, frames driven
// with the injected clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include <filesystem>
#include <regex>

#include "hotupdate/background/download_manager.h"
#include "hotupdate/tests/hot_update_fixture.h"
#include "hotupdate/update_host.h"
#include "resource/resource_module.h"

namespace ashen {
namespace {

using GameEngine::Download::DownloadManager;
using GameEngine::Download::DownloadTaskInfo;
using ::testing::ElementsAre;

struct TestMain final : UpdateHost {
  void GotoGame() override {}
  void doEnterGame() override {}
  void FinishHotUpdate() override {}
};

class BackgroundDownloadTest : public testing::HotUpdateTest {
 protected:
  void SetUp() override {
    HotUpdateTest::SetUp();
    main = object->AddComponent<TestMain>();
    UpdateHost::SetCurrent(main);
    settings.stallLimit = std::chrono::milliseconds(300);
    settings.networkReachable = [this] { return reachable; };
    settings.sendEvent = [this](const std::string& event, const std::string& text) {
      speedEvents.push_back({event, text, engine.time().realtimeSinceStartup()});
    };
    manager = std::make_shared<DownloadManager>(settings);
  }
  void TearDown() override {
    // Every buffer handed out belongs to a download in flight.
    EXPECT_EQ(manager->buffersInUse(), manager->downingNames().size());
    manager.reset();
    UpdateHost::SetCurrent(nullptr);
    HotUpdateTest::TearDown();
  }

  // Serves `text` as "/files/<name>" and queues it with order `order`.
  void serveAndQueue(const std::string& name, const std::string& text, float order, std::int32_t errorCount = 1,
                     std::string md5 = "") {
    const auto file = root_ / "served/files" / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
    queue(name, "/files/" + name, static_cast<std::int32_t>(text.size()), order, errorCount, std::move(md5));
  }
  void queue(const std::string& name, const std::string& path, std::int32_t size, float order,
             std::int32_t errorCount = 1, std::string md5 = "") {
    manager->Enqueue(DownloadTaskInfo{
        .saveName = name,
        .bundleName = "bundle-" + name,
        .resUrl = server->url() + path,
        .md5 = std::move(md5),
        .totalSize = size,
        .errorCount = errorCount,
        .callback = [this, name](bool success) { results.push_back(name + (success ? ":ok" : ":failed")); },
        .process = [this](const std::string& bundle, double fraction) { progress.push_back({bundle, fraction}); },
    });
    if (order != 0) manager->TaskUpDateOrder(name, order, false);
  }
  // Frames until the manager has nothing queued or `seconds` have passed.
  void runUntilEmpty(double seconds = 10) {
    for (double elapsed = 0; elapsed < seconds && manager->queuedCount() > 0; elapsed += kFrame) step();
  }
  void step() {
    engine.Step(kFrame);
    if (engine.web().inFlightCount() > 0) engine.web().WaitForCompletion(std::chrono::milliseconds(20));
  }
  void runFrames(int frames) {
    for (int i = 0; i < frames; ++i) step();
  }

  struct SpeedEvent {
    std::string event;
    std::string text;
    double at;
  };
  TestMain* main = nullptr;
  bool reachable = true;
  GameEngine::Download::DownloadSettings settings;
  std::shared_ptr<DownloadManager> manager;
  std::vector<std::string> results;
  std::vector<std::pair<std::string, double>> progress;
  std::vector<SpeedEvent> speedEvents;
};

TEST_F(BackgroundDownloadTest, TheHighestOrderStartsFirstAndOnlyOrdersAboveZeroStart) {
  manager->SetTaskCore(1, 1);
  serveAndQueue("five", "5", 5);
  serveAndQueue("seven", "7", 7);
  serveAndQueue("tie-b", "b", 3);
  serveAndQueue("tie-a", "a", 3);
  serveAndQueue("never", "0", 0);
  manager->ReStartDown();
  for (int i = 0; i < 600 && manager->queuedCount() > 1; ++i) step();
  EXPECT_THAT(results, ElementsAre("seven:ok", "five:ok", "tie-a:ok", "tie-b:ok"));
  EXPECT_EQ(server->requestCount("/files/never"), 0u);
  EXPECT_EQ(readDoc("seven"), "7");
  EXPECT_FALSE(docExists("DownloadTemp/seven"));
}

TEST_F(BackgroundDownloadTest, NothingStartsBeforeSetTaskCoreOrWithoutNetwork) {
  serveAndQueue("a", "alpha", 1);
  manager->ReStartDown();
  runFrames(10);
  reachable = false;
  manager->SetTaskCore(2, 1);
  runFrames(10);
  EXPECT_EQ(server->requestCount("/files/a"), 0u);
  reachable = true;
  runUntilEmpty();
  EXPECT_THAT(results, ElementsAre("a:ok"));
}

TEST_F(BackgroundDownloadTest, SetTaskCoreCapsTheSlotsButSizesBuffersByTheAskedCount) {
  manager->SetTaskCore(12, 64);
  EXPECT_EQ(manager->maxDownCore(), 8);
  EXPECT_EQ(manager->Max_Buff_Size, 12 * 64 * 1024);
}

TEST_F(BackgroundDownloadTest, EnqueueOfAQueuedNameKeepsTheFirstDescription) {
  manager->SetTaskCore(1, 1);
  serveAndQueue("a", "first", 1);
  queue("a", "/missing", 3, 1);
  manager->ReStartDown();
  runUntilEmpty();
  EXPECT_THAT(results, ElementsAre("a:ok"));
  EXPECT_EQ(readDoc("a"), "first");
}

// Each faulty answer is a failed attempt; the task is retried until its attempts are used, then
// Lua hears false once, the save name is untouched and the task has left the manager.
TEST_F(BackgroundDownloadTest, AFailedAttemptIsRetriedUntilTheAttemptsAreUsed) {
  struct Case {
    const char* name;
    tools::FileFault fault;
    std::string md5;
  };
  const std::string body = "the resource body";
  const std::vector<Case> cases = {
      {"404", {.status = 404}, ""},
      {"500", {.status = 500}, ""},
      {"dropped connection", {.dropAfterBytes = 4}, ""},
      {"short body", {.body = std::string("short")}, ""},
      {"longer than expected", {.body = std::string(4096, 'x')}, ""},
      {"stalled", {.firstByteDelay = std::chrono::milliseconds(3000)}, ""},
      {"padded to the size, wrong digest", {.body = std::string(body.size(), 'x')}, Util::md5str(body)},
  };
  manager->SetTaskCore(1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    results.clear();
    server->SetFault("/files/r", c.fault);
    serveAndQueue("r", body, 1, 3, c.md5);
    manager->ReStartDown();
    runUntilEmpty(30);
    EXPECT_THAT(results, ElementsAre("r:failed"));
    EXPECT_FALSE(docExists("r"));
    EXPECT_EQ(manager->queuedCount(), 0u);
    EXPECT_EQ(manager->buffersInUse(), 0u);
    EXPECT_LE(std::filesystem::file_size(docPath("DownloadTemp/r")), body.size());
    EXPECT_EQ(log_.count("hot update error :r"), 3u);
    log_.clear();
    server->ClearFaults();
    std::filesystem::remove_all(root_ / "served/files");
    manager->StopDown();
  }
}

TEST_F(BackgroundDownloadTest, AFailureThenASuccessCallsBackOnceWithTrue) {
  manager->SetTaskCore(1, 1);
  server->SetFault("/files/r", {.status = 500, .times = 1});
  serveAndQueue("r", "body", 1, 2, Util::md5str("body"));
  manager->ReStartDown();
  runUntilEmpty();
  EXPECT_THAT(results, ElementsAre("r:ok"));
  EXPECT_EQ(readDoc("r"), "body");
}

TEST_F(BackgroundDownloadTest, UnsafeSaveNamesAreRefusedAtOnce) {
  manager->SetTaskCore(1, 1);
  for (const std::string& name : std::vector<std::string>{"/etc/passwd", "../outside", "a/../../b", "a\\b", std::string("a\0b", 3), ""}) {
    SCOPED_TRACE(name);
    results.clear();
    queue(name, "/files/x", 1, 1);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(manager->queuedCount(), 0u);
  }
}

TEST_F(BackgroundDownloadTest, ALinkInTheDocumentFolderIsNeverWrittenThrough) {
  const auto outside = root_ / "outside";
  std::filesystem::create_directories(outside);
  std::filesystem::create_symlink(outside, docPath("linked"));
  manager->SetTaskCore(1, 1);
  serveAndQueue("linked/file", "body", 1);
  manager->ReStartDown();
  runUntilEmpty();
  EXPECT_THAT(results, ElementsAre("linked/file:failed"));
  EXPECT_TRUE(std::filesystem::is_empty(outside));
}

// 1 KiB buffers make 40 notifications of a 40 KiB body: the 16th, the 31st and the last reach Lua.
TEST_F(BackgroundDownloadTest, ProgressReachesLuaEveryFifteenNotifications) {
  manager->SetTaskCore(1, 1);
  serveAndQueue("big", std::string(40 * 1024, 'p'), 1);
  manager->ReStartDown();
  runUntilEmpty();
  EXPECT_THAT(progress, ElementsAre(std::pair<std::string, double>{"bundle-big", 16.0 / 40},
                                    std::pair<std::string, double>{"bundle-big", 31.0 / 40},
                                    std::pair<std::string, double>{"bundle-big", 1.0}));
}

TEST_F(BackgroundDownloadTest, TheSpeedEventComesAtMostOnceASecond) {
  manager->SetTaskCore(1, 1);
  server->SetFault("/files/slow", {.trickleBytes = 1024, .trickleInterval = std::chrono::milliseconds(10)});
  serveAndQueue("slow", std::string(64 * 1024, 's'), 1);
  manager->ReStartDown();
  runUntilEmpty(30);
  ASSERT_THAT(results, ElementsAre("slow:ok"));
  ASSERT_FALSE(speedEvents.empty());
  for (std::size_t i = 0; i < speedEvents.size(); ++i) {
    EXPECT_EQ(speedEvents[i].event, "DownSpeedEvent");
    EXPECT_TRUE(std::regex_match(speedEvents[i].text, std::regex("[0-9]+\\.[0-9]K/s"))) << speedEvents[i].text;
    if (i > 0) {
      EXPECT_GE(speedEvents[i].at - speedEvents[i - 1].at, 1.0 - 1e-9);
    }
  }
}

// Four held downloads at 0; a front task interrupts one of them, then finishes first. Nothing
// here may stall: the limit is the manager's own, far above any pause of the local server (its
// threads can stop for a second under ThreadSanitizer), and the held answers are let go once
// the front task is done.
TEST_F(BackgroundDownloadTest, AFrontTaskInterruptsTheLeastAdvancedDownload) {
  settings.stallLimit = GameEngine::Download::DownloadSettings{}.stallLimit;
  manager = std::make_shared<DownloadManager>(settings);
  manager->SetTaskCore(4, 1);
  for (const std::string name : {"a", "b", "c", "d"}) {
    server->SetFault("/files/" + name, {.hold = true, .times = 1});
    serveAndQueue(name, "held " + name, name == "a" ? 1.0f : 2.0f);
  }
  serveAndQueue("front", "front body", 0);
  manager->ReStartDown();
  // The first requests must have taken their hold: a retry of "a" is then answered at once.
  for (int i = 0; i < 500 && server->heldCount() < 4; ++i) step();
  ASSERT_EQ(server->heldCount(), 4u);
  ASSERT_EQ(manager->downingNames().size(), 4u);
  manager->TaskUpDateOrder("front", 9, true);
  EXPECT_EQ(manager->downingNames().size(), 4u);
  const auto names = manager->downingNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "a"), 0) << "the lowest order of equal fractions goes";
  for (int i = 0; i < 500 && results.empty(); ++i) step();
  server->ReleaseHeld();
  runUntilEmpty();
  ASSERT_EQ(results.size(), 5u);
  EXPECT_EQ(results.front(), "front:ok");
  // The interrupted download stayed queued and started again.
  EXPECT_EQ(readDoc("a"), "held a");
}

// With 4 KiB buffers a 9 KiB first piece of a 10 KiB body delivers 8 KiB: 0.8, not interruptible.
TEST_F(BackgroundDownloadTest, AFrontTaskWaitsWhenEveryDownloadIsPastEightTenths) {
#if defined(__SANITIZE_THREAD__)
  // All four bodies must stand between eight tenths and their end, a window of the server's 5 s
  // pause, at the same moment; ThreadSanitizer stretches the starts of four transfers past it now
  // and then. The other builds run it.
  GTEST_SKIP() << "ThreadSanitizer stretches the four transfers' starts past the window this test needs";
#endif
  manager->SetTaskCore(4, 1);
  for (const std::string name : {"a", "b", "c", "d"}) {
    server->SetFault("/files/" + name, {.trickleBytes = 9 * 1024, .trickleInterval = std::chrono::seconds(5)});
    serveAndQueue(name, std::string(10 * 1024, 'x'), 1);
  }
  serveAndQueue("front", "front body", 0);
  manager->ReStartDown();
  const auto received = [this](const std::string& name) {
    std::error_code error;
    return std::filesystem::file_size(docPath("DownloadTemp/" + name), error) >= 8 * 1024 && !error;
  };
  const auto allReceived = [&] { return received("a") && received("b") && received("c") && received("d"); };
  const auto allAsked = [&] {
    for (const char* name : {"/files/a", "/files/b", "/files/c", "/files/d"}) {
      if (server->requestCount(name) == 0) return false;
    }
    return true;
  };
  for (int i = 0; i < 300 && !allAsked(); ++i) step();
  // The first pieces are written on the web I/O thread: wait for them in real time, without frames,
  // so that the manager's clock does not run ahead of a slow machine (sanitizers, parallel tests).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!allReceived() && std::chrono::steady_clock::now() < deadline) {
    engine.web().WaitForCompletion(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(allReceived()) << "every download past eight tenths before the front task comes";
  runFrames(2);
  manager->TaskUpDateOrder("front", 9, true);
  EXPECT_EQ(manager->downingNames().size(), 4u);
  EXPECT_EQ(server->requestCount("/files/front"), 0u);
}

TEST_F(BackgroundDownloadTest, StopDownIgnoresEventsAndReStartDownPicksTheQueueUp) {
  manager->SetTaskCore(1, 1);
  server->SetFault("/files/a", {.hold = true, .times = 1});
  serveAndQueue("a", std::string(20 * 1024, 'a'), 2);
  serveAndQueue("b", "bravo", 1);
  manager->ReStartDown();
  runFrames(4);
  manager->StopDown();
  EXPECT_FALSE(manager->pumping());
  server->ReleaseHeld();
  engine.web().WaitForCompletion(std::chrono::seconds(5));
  runFrames(10);
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(server->requestCount("/files/b"), 0u);
  manager->ReStartDown();
  runUntilEmpty();
  EXPECT_THAT(results, ElementsAre("a:ok", "b:ok"));
  EXPECT_THAT(progress, ElementsAre(std::pair<std::string, double>{"bundle-b", 1.0}))
      << "the pieces of the stopped time were not forwarded";
}

TEST_F(BackgroundDownloadTest, DisposeAbortsWhatIsInFlightAndForgetsEverything) {
  manager->SetTaskCore(2, 1);
  server->SetFault("/files/a", {.hold = true});
  serveAndQueue("a", "alpha", 1);
  manager->ReStartDown();
  runFrames(2);
  manager->Dispose();
  EXPECT_EQ(manager->queuedCount(), 0u);
  EXPECT_EQ(manager->pooledBuffers(), 0u);
  EXPECT_FALSE(manager->pumping());
  server->ReleaseHeld();
  runFrames(4);
  EXPECT_TRUE(results.empty());
}

}  // namespace
}  // namespace ashen
