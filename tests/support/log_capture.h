// Captures every engine log message for the lifetime of the object and keeps the console quiet.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/log/engine_log.h"

namespace ashen::testing {

class LogCapture {
 public:
  struct Entry {
    log::LogKind kind;
    std::string text;
  };

  LogCapture() {
    log::EngineLog::SetConsoleEnabled(false);
    token_ = log::EngineLog::Subscribe([this](const log::LogRecord& record) {
      std::lock_guard lock(mutex_);
      entries_.push_back({record.kind, std::string(record.text)});
    });
  }
  ~LogCapture() {
    log::EngineLog::Unsubscribe(token_);
    log::EngineLog::SetConsoleEnabled(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Entry> entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }
  // The texts of the messages, without the time stamp and separator of a Log line.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& entry : entries()) out.push_back(stripDecoration(entry.text));
    return out;
  }
  bool contains(const std::string& text) const {
    for (const auto& t : texts()) {
      if (t.find(text) != std::string::npos) return true;
    }
    return false;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
  }

  // "[12:34:56.7890]text\n\n=====\n\n" -> "text"; other messages unchanged.
  static std::string stripDecoration(const std::string& line) {
    static const std::string kTail = "\n\n=================================================================\n\n";
    if (line.size() < 15 + kTail.size() || line[0] != '[' || line[14] != ']') return line;
    if (line.compare(line.size() - kTail.size(), kTail.size(), kTail) != 0) return line;
    return line.substr(15, line.size() - 15 - kTail.size());
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  log::EngineLog::Token token_;
};

}  // namespace ashen::testing
