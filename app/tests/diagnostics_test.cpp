// GCC 12 reports uninitialised members inside <regex>'s automaton builder (through
// <functional>, which gmock brings in first) when it optimises with the sanitizers on; the
// members are set on every path. The suppression covers those header lines and nothing of ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#pragma GCC diagnostic pop
#include <ctime>
#include <map>
#include <set>
#include <thread>

#include "app/fps_watcher.h"
#include "base/debuger.h"
#include "base/log.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "tests/support/log_capture.h"

namespace ashen {
namespace {

using log::LogKind;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The level is shared by the whole process. The old one is read in the initialiser, before the
// body replaces it, and the destructor puts it back even when a failed ASSERT leaves the test
// early.
struct LevelGuard {
  explicit LevelGuard(LogLevel level) : saved(Log::GetLogLevel()) { Log::SetLogLevel(level); }
  ~LevelGuard() { Log::SetLogLevel(saved); }
  LogLevel saved;
};

TEST(Log, WritesTheFixedLineFormat) {
  testing::LogCapture capture;
  LevelGuard level(LogLevel::Info);
  // 0.25 is exact in binary, so one decimal is a true tie; it goes to the even digit and gives
  // 0.2, not 0.3.
  Log::Info("loaded {0} files in {1:F1}s", 12, 0.25);
  ASSERT_EQ(capture.entries().size(), 1u);
  const std::regex line(
      R"(\[\d{2}:\d{2}:\d{2}\.\d{4}\]loaded 12 files in 0\.2s\n\n={65}\n\n)");
  EXPECT_TRUE(std::regex_match(capture.entries()[0].text, line)) << capture.entries()[0].text;
}

TEST(Log, LevelDecidesWhatIsWrittenAndHowTheEngineLogReceivesIt) {
  testing::LogCapture capture;
  LevelGuard level(LogLevel::Info);
  Log::Trace("trace");
  Log::Debug("debug");
  Log::Info("info");
  Log::Warning("warning");
  // Trace and Debug were dropped under Info; from here on they pass. Trace then arrives as a
  // Warning and Debug as a plain Message.
  Log::SetLogLevel(LogLevel::All);
  Log::Trace("trace");
  // With no arguments the text is not treated as a format, so the braces come through unchanged.
  Log::Debug("debug {0}");
  std::vector<std::pair<LogKind, std::string>> seen;
  for (const auto& entry : capture.entries()) seen.emplace_back(entry.kind, testing::LogCapture::stripDecoration(entry.text));
  EXPECT_THAT(seen, ElementsAre(std::pair{LogKind::Message, std::string("info")},
                                std::pair{LogKind::Warning, std::string("warning")},
                                std::pair{LogKind::Warning, std::string("trace")},
                                std::pair{LogKind::Message, std::string("debug {0}")}));
}

TEST(Log, ErrorCarriesTheCallersPositionAndReachesTheErrorEvent) {
  testing::LogCapture capture;
  std::vector<std::string> events;
  Log::SetLogErrorEvent([&](std::string_view text) { events.emplace_back(text); });
  // The Error call must stay on the very next line, since the expected position is computed from
  // this one.
  const int line = __LINE__ + 1;
  Log::Error("failed {0}", "here");
  // The handler refers to the local vector, so it is removed before the ASSERT below can return
  // early and leave it dangling.
  Log::SetLogErrorEvent(nullptr);

  ASSERT_EQ(events.size(), 1u);
  EXPECT_THAT(events[0], StartsWith("[ERROR]failed here\n\n"));
  EXPECT_THAT(events[0], HasSubstr("diagnostics_test.cpp:" + std::to_string(line) + "\t"));
  const auto entries = capture.entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, LogKind::Error);
  EXPECT_EQ(testing::LogCapture::stripDecoration(entries[0].text), events[0]);
}

TEST(Log, ExceptionTextNamesTheInnerException) {
  testing::LogCapture capture;
  try {
    try {
      throw std::runtime_error("inner");
    } catch (...) {
      // throw_with_nested picks up the exception being handled, so it has to run inside the catch
      // block for "inner" to be attached to "outer".
      std::throw_with_nested(std::logic_error("outer"));
    }
  } catch (const std::exception& e) {
    Log::LogException(e);
  }
  EXPECT_TRUE(capture.contains("[ERROR]Exception: outer InnerException: inner , "));
}

TEST(Log, LogsJoinsValues) {
  testing::LogCapture capture;
  LevelGuard level(LogLevel::Info);
  Log::Logs("a", 1, 2.5, true);
  EXPECT_THAT(capture.texts(), ElementsAre("a, 1, 2.5, True"));
}

TEST(Log, FileLoggingFromManyThreadsKeepsEveryLineWhole) {
  testing::LogCapture capture;
  LevelGuard level(LogLevel::Info);
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("ashen-log-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  const auto savedFolder = engine::Application::persistentDataPath();
  engine::Application::SetPersistentDataPath(folder);
  EXPECT_EQ(Log::GetLogPath().parent_path(), folder / "logs");
  EXPECT_FALSE(Log::HasLogFile());

  Log::SetIsLogFile(true);
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop changes t while the writers run.
    writers.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) Log::Info("thread {0} line {1} {2}", t, i, std::string(64, 'x'));
    });
  }
  for (auto& writer : writers) writer.join();
  Log::SetIsLogFile(false);
  // This line must not reach the file; if it did, the consumed length below would fall short of
  // the file size.
  Log::Info("after the file was closed");
  ASSERT_TRUE(Log::HasLogFile());

  std::ifstream file(Log::GetLogPath());
  std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // In the file an entry ends with five line breaks after the rule of 65 signs, where the captured
  // text of the format test has two.
  const std::regex entry(R"(\[\d{2}:\d{2}:\d{2}\.\d{4}\]thread (\d) line (\d+) x{64}\n\n={65}\n{5})");
  std::set<std::string> seen;
  std::size_t consumed = 0;
  for (std::sregex_iterator it(content.begin(), content.end(), entry), end; it != end; ++it) {
    // Each match must start exactly where the previous one ended. A line torn by another thread
    // would not match and would leave a gap here.
    EXPECT_EQ(static_cast<std::size_t>(it->position()), consumed) << "torn or foreign text before an entry";
    consumed = static_cast<std::size_t>(it->position() + it->length());
    seen.insert((*it)[1].str() + ":" + (*it)[2].str());
  }
  EXPECT_EQ(consumed, content.size());
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
  engine::Application::SetPersistentDataPath(savedFolder);
  std::filesystem::remove_all(folder);
}

// The day's file is named by the local date without leading zeros; the name turns at midnight.
TEST(Log, TheDayFileIsNamedByTheLocalDayOfTheMoment) {
  struct DayCase {
    int year, month, day, hour, minute, second;
    const char* name;
  };
  // The first two rows lie one second apart across the turn of the year; the last is a leap day at
  // midnight.
  const DayCase cases[] = {
      {2025, 12, 31, 23, 59, 59, "game_2025_12_31.log"},
      {2026, 1, 1, 0, 0, 0, "game_2026_1_1.log"},
      {2026, 9, 9, 12, 15, 30, "game_2026_9_9.log"},
      {2028, 2, 29, 0, 0, 0, "game_2028_2_29.log"},
  };
  for (const DayCase& c : cases) {
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so December 2025 is stored as 125 and 11.
    local.tm_year = c.year - 1900;
    local.tm_mon = c.month - 1;
    local.tm_mday = c.day;
    local.tm_hour = c.hour;
    local.tm_min = c.minute;
    local.tm_sec = c.second;
    // A negative value lets mktime decide whether daylight saving applies, so the local hour holds
    // in any time zone.
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
    EXPECT_EQ(Log::GetLogPathAt(when), engine::Application::persistentDataPath() / "logs" / c.name);
  }
}

// The open day file is let go when the document folder changes: each line lands in the folder
// that was current when it was written.
TEST(Log, TheDayFileFollowsTheDocumentFolder) {
  testing::LogCapture capture;
  LevelGuard level(LogLevel::Info);
  const auto folder = std::filesystem::temp_directory_path() / ("ashen-log-folders-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  const auto savedFolder = engine::Application::persistentDataPath();
  Log::SetIsLogFile(true);
  // Going back to "first" shows that a reopened file is appended to: "one" must still be there
  // before "three".
  const std::pair<const char*, const char*> lines[] = {{"first", "one"}, {"second", "two"}, {"first", "three"}};
  for (const auto& [name, line] : lines) {
    engine::Application::SetPersistentDataPath(folder / name);
    Log::Info(line);
  }
  Log::SetIsLogFile(false);
  std::map<std::string, std::string> shown;
  for (const char* name : {"first", "second"}) {
    engine::Application::SetPersistentDataPath(folder / name);
    std::ifstream file(Log::GetLogPath());
    for (std::string text; std::getline(file, text);) {
      // Only lines starting with a time stamp count, which skips the rules and blank lines.
      // Cutting after the bracket turns "[...]one" into "one;".
      if (text.starts_with("[")) shown[name] += text.substr(text.find(']') + 1) + ";";
    }
  }
  EXPECT_EQ(shown["first"], "one;three;");
  EXPECT_EQ(shown["second"], "two;");
  engine::Application::SetPersistentDataPath(savedFolder);
  std::filesystem::remove_all(folder);
}

TEST(Debuger, CheckLogsAndReturnsFalseForMissingObjects) {
  testing::LogCapture capture;
  int value = 1;
  EXPECT_TRUE(Debuger::Check(&value));
  EXPECT_FALSE(Debuger::Check(static_cast<int*>(nullptr)));
  EXPECT_FALSE(Debuger::Check(std::shared_ptr<int>(), "missing {0}", "texture"));
  const auto texts = capture.texts();
  // Two entries for three calls: the check that succeeded logs nothing.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_THAT(texts[0], StartsWith("[ERROR][!!!][Check Null] Failed!\n\n"));
  EXPECT_THAT(texts[1], StartsWith("[ERROR][!!!]missing texture\n\n"));
  EXPECT_EQ(capture.entries()[0].kind, LogKind::Error);
}

TEST(Debuger, AssertLogsAndRaises) {
  testing::LogCapture capture;
  EXPECT_NO_THROW(Debuger::Assert(true));
  EXPECT_NO_THROW(Debuger::Assert(7));
  EXPECT_THROW(Debuger::Assert(false), AssertException);
  EXPECT_THROW(Debuger::Assert(0), AssertException);
  EXPECT_THROW(Debuger::Assert(static_cast<void*>(nullptr)), AssertException);
  try {
    Debuger::Assert(false, "size {0}", 3);
  } catch (const AssertException& e) {
    EXPECT_STREQ(e.what(), "Assert Failed! size 3");
  }
  // The first entry comes from Assert(false), as the passing calls log nothing. Without a message
  // the text keeps its trailing space.
  EXPECT_THAT(capture.texts()[0], StartsWith("[ERROR]Assert Failed! \n\n"));
}

TEST(Debuger, WatchPerformanceLogsSecondsWithSevenDecimals) {
  testing::LogCapture capture;
  LevelGuard level(LogLevel::Info);
  bool ran = false;
  Debuger::WatchPerformance([&] { ran = true; });
  EXPECT_TRUE(ran);
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].kind, LogKind::Warning);
  EXPECT_TRUE(std::regex_match(capture.texts()[0], std::regex("执行耗费时间: \\d+\\.\\d{7}s")));
}

TEST(FpsWatcher, SmoothsWithItsSensitivity) {
  FpsWatcher watcher(0.95f);
  // The old value weighs 0.95 and the new reading 0.05: 0 x 0.95 + 30 x 0.05 = 1.5, shown without
  // decimals as 2. The second reading gives 1.5 x 0.95 + 1.5 = 2.925.
  EXPECT_EQ(watcher.Watch("FPS: {0:N0}", 30.0f), "FPS: 2");
  EXPECT_FLOAT_EQ(watcher.Value, 1.5f);
  watcher.Watch("{0}", 30.0f);
  EXPECT_NEAR(watcher.Value, 2.925f, 1e-5);
}

TEST(FpsWatcher, RefreshesTextsOnTheFirstAndEveryThirtiethFrame) {
  engine::Engine engine;
  FpsWatcher watcher(0.5f);
  // A step of 0.1 s is 10 frames per second, and with a sensitivity of 0.5 the first update gives
  // 5.
  engine.Step(0.1);
  watcher.OnUIUpdate();
  EXPECT_FLOAT_EQ(watcher.Value, 5.0f);
  EXPECT_THAT(watcher.CacheText(), ::testing::MatchesRegex("Memory: [0-9]+\\.[0-9]{3}KB\nFPS: 5"));
  // Frames 2 to 29 must leave the value alone. Frame 30 takes the next reading: 5 x 0.5 + 10 x 0.5
  // = 7.5.
  for (int frame = 2; frame < 30; ++frame) {
    engine.Step(0.1);
    watcher.OnUIUpdate();
  }
  EXPECT_FLOAT_EQ(watcher.Value, 5.0f);
  engine.Step(0.1);
  watcher.OnUIUpdate();
  EXPECT_FLOAT_EQ(watcher.Value, 7.5f);
}

}  // namespace
}  // namespace ashen
