// Fixtures shared by the resource tests: a fresh folder per test and a capture of log lines.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/engine/application.h"
#include "tests/support/log_capture.h"

namespace ashen::testing {

// Points the persistent data path at "data" below the test's own folder, so code that stores files
// there cannot touch real data or another test's.
class FolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart, and the test name
    // separates the tests within one process.
    root_ = std::filesystem::temp_directory_path() /
            ("ashen-resource-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    // The path is global to the process, so it is saved before being replaced and TearDown puts it
    // back for the next test.
    savedDataPath_ = engine::Application::persistentDataPath();
    engine::Application::SetPersistentDataPath(root_ / "data");
  }

  void TearDown() override {
    engine::Application::SetPersistentDataPath(savedDataPath_);
    std::filesystem::remove_all(root_);
  }

  std::string path(const std::string& relative) const { return (root_ / relative).string(); }

  // Creates the parent folders first, because an ofstream does not. Binary mode keeps the bytes
  // exactly as given.
  void write(const std::string& relative, const std::string& text) const {
    const auto file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  // A missing file reads as an empty string; use exists() where the difference matters.
  std::string read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  bool exists(const std::string& relative) const { return std::filesystem::exists(root_ / relative); }

  // Every file below the folder (links not followed), by relative name, with its text.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_)) {
      if (entry.is_regular_file()) {
        // Forward slashes on any platform, so the map's keys compare equal to literals such as
        // "src/top.txt".
        const std::string relative = entry.path().lexically_relative(root_).generic_string();
        found[relative] = read(relative);
      }
    }
    return found;
  }

  std::size_t linesContaining(const std::string& text) const { return log_.count(text); }

  std::filesystem::path root_;
  LogCapture log_;

 private:
  std::filesystem::path savedDataPath_;
};

}  // namespace ashen::testing
