// A crash of the real player: the test build's crash switch makes it fault part way through the
// launch, the fatal-signal handler leaves one whole report in the document folder, and the next
// launch sends that report to the local gate's crash endpoint once and removes it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codec/json.h"
#include "sdk/crash_handler.h"
#include "sdk/crash_reports.h"
#include "tools/demo/launch_rig.h"

namespace ashen::demo {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds kDeadline{20};
// Late enough that the SDK has started, early enough to come before the game is entered.
constexpr const char* kCrashFrame = "8";

std::vector<fs::path> Reports(const fs::path& documents) {
  std::vector<fs::path> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(documents / CrashReports::kFolderName, error)) {
    found.push_back(entry.path());
  }
  return found;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CrashReportFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig_ = LaunchRig::Create({.client = ASHEN_CLIENT});
    ASSERT_NE(rig_, nullptr);
  }
  void TearDown() override { ::unsetenv("ASHEN_TEST_CRASH_FRAME"); }

  // Under AddressSanitizer the sanitizer would take the fault and end the player itself; the
  // player's own handler is what is tested, so the sanitizer leaves the signal to it.
  static void LeaveFaultsToThePlayer() {
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string mine = std::string(options != nullptr ? options : "") + ":handle_segv=0:allow_user_segv_handler=1";
    ::setenv("ASAN_OPTIONS", mine.c_str(), 1);
  }

  std::unique_ptr<LaunchRig> rig_;
};

TEST_F(CrashReportFlowTest, ACrashLeavesOneReportThatTheNextLaunchSendsOnceAndRemoves) {
  LeaveFaultsToThePlayer();
  ::setenv("ASHEN_TEST_CRASH_FRAME", kCrashFrame, 1);
  const LaunchEvidence crashed = rig_->Launch({.deadline = kDeadline});
  ::unsetenv("ASHEN_TEST_CRASH_FRAME");
  ASSERT_EQ(crashed.exitStatus, 128 + SIGSEGV);
  ASSERT_TRUE(crashed.FirstLine("Crashing on purpose at frame"));

  const std::vector<fs::path> reports = Reports(rig_->work().documents());
  ASSERT_EQ(reports.size(), 1u);
  const std::string report = ReadAll(reports.front());
  EXPECT_TRUE(CrashReportFormat::IsWhole(report)) << report;
  const std::string parts[] = {"\nsignal: 11 SIGSEGV\n",
                               "\nversion: " + rig_->inAppVersion() + "-",
                               " main\n",
                               "\ncontext: {",
                               "\"serverId\":\"-1\"",
                               "\nbacktrace:\n",
                               "\nlog:\n",
                               "Crashing on purpose at frame"};
  for (const std::string& part : parts) {
    EXPECT_NE(report.find(part), std::string::npos) << part << " in\n" << report;
  }
  EXPECT_TRUE(rig_->gate()->crashReports().empty());

  const fs::path documents = rig_->work().documents();
  rig_->Launch(
      {.stopWhen = [&] { return !rig_->gate()->crashReports().empty() && Reports(documents).empty(); },
       .deadline = kDeadline});
  const auto received = rig_->gate()->crashReports();
  ASSERT_EQ(received.size(), 1u);
  const auto body = codec::ParseJson(received.front().body);
  ASSERT_TRUE(body && body->is_object());
  EXPECT_EQ(body->value("kind", ""), "native");
  EXPECT_EQ(body->value("report", ""), report);
  EXPECT_TRUE(Reports(documents).empty()) << "the acknowledged report is removed";
}

}  // namespace
}  // namespace ashen::demo
