// The open log file: whole entries under many threads across a change of the day's name, and a
// new file when the path changes, the file is deleted or cannot be opened.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/log_file.h"

namespace ashen::log {
namespace {

namespace fs = std::filesystem;

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ashen-log-file-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
};

// The owner's lock and a day that turns after half the entries, as the day's log file sees them
// when threads log across midnight. Every entry lands whole in the file of the day it was
// appended on, and none is lost in the switch.
TEST_F(LogFileTest, EntriesFromManyThreadsStayWholeAcrossADayChange) {
  constexpr int kThreads = 8;
  constexpr int kEntries = 300;
  const fs::path days[] = {dir_ / "logs" / "game_2026_12_31.log", dir_ / "logs" / "game_2027_1_1.log"};
  LogFile file;
  std::mutex lock;
  int appended = 0;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < kEntries; ++i) {
        const std::string entry = "thread " + std::to_string(t) + " entry " + std::to_string(i) + " " +
                                  std::string(200, 'x') + "\n\n";
        std::lock_guard guard(lock);
        const fs::path& day = days[appended < kThreads * kEntries / 2 ? 0 : 1];
        ASSERT_TRUE(file.AppendTo(day, entry)) << std::strerror(errno);
        ++appended;
      }
    });
  }
  for (auto& writer : writers) writer.join();
  file.Close();

  std::set<std::string> seen;
  for (const fs::path& day : days) {
    std::istringstream content(read(day));
    std::size_t entries = 0;
    for (std::string line, blank; std::getline(content, line) && std::getline(content, blank); ++entries) {
      EXPECT_TRUE(blank.empty()) << day.filename() << ": text after " << line;
      EXPECT_EQ(line.size() - line.rfind(' '), 201u) << day.filename() << ": torn entry " << line.substr(0, 40);
      seen.insert(line.substr(0, line.rfind(' ')));
    }
    EXPECT_EQ(entries, static_cast<std::size_t>(kThreads * kEntries / 2)) << day.filename();
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kEntries));
}

TEST_F(LogFileTest, FollowsThePathAndMakesADeletedFileAgain) {
  const fs::path first = dir_ / "a" / "first.log";
  const fs::path second = dir_ / "b" / "second.log";
  LogFile file;
  ASSERT_TRUE(file.AppendTo(first, "1\n"));
  ASSERT_TRUE(file.AppendTo(second, "2\n"));
  ASSERT_TRUE(file.AppendTo(first, "3\n"));
  EXPECT_EQ(read(first), "1\n3\n");
  EXPECT_EQ(read(second), "2\n");

  fs::remove_all(dir_ / "a");  // the folder cleared by hand while the file is open
  ASSERT_TRUE(file.AppendTo(first, "4\n"));
  EXPECT_EQ(read(first), "4\n");

  std::ofstream(first, std::ios::app) << "by another writer\n";  // a second player on the folder
  ASSERT_TRUE(file.AppendTo(first, "5\n"));
  EXPECT_EQ(read(first), "4\nby another writer\n5\n");
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedFailsWithItsReasonAndTheNextPathStillOpens) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "plain") << "a file where a folder should be";
  fs::create_directories(dir_ / "folder.log");
  const std::pair<fs::path, int> unopenable[] = {
      {dir_ / "plain" / "game.log", ENOTDIR},
      {dir_ / "folder.log", EISDIR},
  };
  LogFile file;
  for (const auto& [path, error] : unopenable) {
    errno = 0;
    EXPECT_FALSE(file.AppendTo(path, "lost\n")) << path;
    EXPECT_EQ(errno, error) << path;
  }
  ASSERT_TRUE(file.AppendTo(dir_ / "game.log", "kept\n"));
  EXPECT_EQ(read(dir_ / "game.log"), "kept\n");
}

}  // namespace
}  // namespace ashen::log
