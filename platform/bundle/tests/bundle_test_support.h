// Shared pieces of the bundle tests: a capture of engine-log errors and image files made at
// test time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log/engine_log.h"

namespace ashen::bundle::testing {

// Records every error line written to the engine log while it lives, and keeps them off the
// console.
class LogCapture {
 public:
  LogCapture() {
    log::EngineLog::SetConsoleEnabled(false);
    token_ = log::EngineLog::Subscribe([this](const log::LogRecord& record) {
      if (record.kind == log::LogKind::Error) errors_.emplace_back(record.text);
    });
  }
  ~LogCapture() {
    log::EngineLog::Unsubscribe(token_);
    log::EngineLog::SetConsoleEnabled(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& errors() const { return errors_; }
  void Clear() { errors_.clear(); }

 private:
  log::EngineLog::Token token_ = 0;
  std::vector<std::string> errors_;
};

// A folder of its own for each test.
inline std::filesystem::path TestFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto folder = std::filesystem::path(::testing::TempDir()) / "bundle_tests" /
                (std::string(info->test_suite_name()) + "." + info->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::vector<std::uint8_t> EncodePng(int width, int height, int channels, const std::vector<std::uint8_t>& pixels);
std::vector<std::uint8_t> EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgbPixels);

}  // namespace ashen::bundle::testing
