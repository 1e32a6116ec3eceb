// LogCapture: records the text of every engine log line written while it is alive.
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/engine_log.h"

namespace ashen::testing {

class LogCapture {
 public:
  LogCapture()
      : token_(engine::EngineLog::Subscribe([this](const engine::LogRecord& record) {
          std::lock_guard guard(lock_);
          lines_.emplace_back(record.text);
        })) {}
  ~LogCapture() { engine::EngineLog::Unsubscribe(token_); }

  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Whether some line contains `text`.
  bool Contains(const std::string& text) {
    std::lock_guard guard(lock_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }

 private:
  std::mutex lock_;
  std::vector<std::string> lines_;
  engine::EngineLog::Token token_;
};

}  // namespace ashen::testing
