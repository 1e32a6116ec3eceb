// Captures every engine log message for the lifetime of the object and keeps the console quiet.
// It stands on the engine log alone, so the engine layer's own tests use it too.
#pragma once

#include <cstddef>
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

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Entry> entries() const;
  // The texts of the messages, without the time stamp and separator of a Log line.
  std::vector<std::string> texts() const;
  // The texts of the error messages only.
  std::vector<std::string> errors() const;
  bool contains(const std::string& text) const;
  // How many messages contain `text`.
  std::size_t count(const std::string& text) const;
  void clear();

  // "[12:34:56.7890]text\n\n=====\n\n" -> "text"; other messages unchanged.
  static std::string stripDecoration(const std::string& line);

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  log::EngineLog::Token token_;
};

}  // namespace ashen::testing
