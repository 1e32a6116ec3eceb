// The capturing engine-log sink of the tests.
#include "tests/support/log_capture.h"

#include <algorithm>

namespace ashen::testing {

// The console goes quiet before the subscription starts. The callback holds `this`, so the object
// must stay at one address, which the deleted copy operations ensure, and it takes the lock
// because readers may run on another thread.
LogCapture::LogCapture() {
  log::EngineLog::SetConsoleEnabled(false);
  token_ = log::EngineLog::Subscribe([this](const log::LogRecord& record) {
    std::lock_guard lock(mutex_);
    entries_.push_back({record.kind, std::string(record.text)});
  });
}

// Unsubscribing comes first because the callback writes to members that are about to go. The
// console is then switched on whatever its state was before the capture.
LogCapture::~LogCapture() {
  log::EngineLog::Unsubscribe(token_);
  log::EngineLog::SetConsoleEnabled(true);
}

std::vector<LogCapture::Entry> LogCapture::entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

// entries() returns a copy made under the lock, so the loop runs without holding it.
std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> out;
  for (const auto& entry : entries()) out.push_back(stripDecoration(entry.text));
  return out;
}

std::vector<std::string> LogCapture::errors() const {
  std::vector<std::string> out;
  for (const auto& entry : entries()) {
    if (entry.kind == log::LogKind::Error) out.push_back(stripDecoration(entry.text));
  }
  return out;
}

bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

// Counts messages, not occurrences: a message that has the text twice counts once, and an empty
// text matches every message.
std::size_t LogCapture::count(const std::string& text) const {
  const auto all = texts();
  return static_cast<std::size_t>(
      std::count_if(all.begin(), all.end(), [&](const std::string& t) { return t.find(text) != std::string::npos; }));
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

// The prefix is 15 characters, with '[' at 0, 13 characters of time and ']' at 14. For
// "[12:34:56.7890]text" plus the tail, substr(15, 4) leaves "text". The size check comes first so
// that the indexing and the subtraction stay in range.
std::string LogCapture::stripDecoration(const std::string& line) {
  static const std::string kTail = "\n\n=================================================================\n\n";
  if (line.size() < 15 + kTail.size() || line[0] != '[' || line[14] != ']') return line;
  if (line.compare(line.size() - kTail.size(), kTail.size(), kTail) != 0) return line;
  return line.substr(15, line.size() - 15 - kTail.size());
}

}  // namespace ashen::testing
