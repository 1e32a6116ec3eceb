// Engine log sinks. Subscribers are kept in an immutable list that is swapped on change, so a
// writer never holds a lock while it calls out (a subscriber may log again).
#include "platform/log/engine_log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/escaped_text.h"
#include "platform/log/log_file.h"

namespace ashen::log {
namespace {

struct Entry {
  EngineLog::Token token;
  EngineLog::Subscriber subscriber;
};
using EntryList = std::vector<Entry>;

struct Sinks {
  std::mutex listMutex;
  std::shared_ptr<const EntryList> entries = std::make_shared<EntryList>();
  EngineLog::Token nextToken = 1;

  std::mutex consoleMutex;
  std::atomic<bool> consoleEnabled{true};

  std::mutex fileMutex;
  std::filesystem::path filePath;
  LogFile file;
};

Sinks& sinks() {
  static Sinks instance;
  return instance;
}

std::shared_ptr<const EntryList> snapshot() {
  std::lock_guard lock(sinks().listMutex);
  return sinks().entries;
}

void writeTo(std::FILE* out, std::string_view text) {
  const std::string shown = EscapeControlCharacters(text);
  std::fwrite(shown.data(), 1, shown.size(), out);
  std::fputc('\n', out);
  std::fflush(out);
}

}  // namespace

void EngineLog::Write(LogKind kind, std::string_view text, std::string_view stackTrace) {
  auto& s = sinks();
  if (s.consoleEnabled.load(std::memory_order_relaxed)) {
    std::lock_guard lock(s.consoleMutex);
    writeTo(kind == LogKind::Message ? stdout : stderr, text);
  }
  {
    std::lock_guard lock(s.fileMutex);
    if (!s.filePath.empty()) s.file.AppendTo(s.filePath, EscapeControlCharacters(text) + '\n');
  }
  const LogRecord record{kind, text, stackTrace};
  for (const auto& entry : *snapshot()) entry.subscriber(record);
}

void EngineLog::WriteConsole(std::string_view text) {
  auto& s = sinks();
  if (!s.consoleEnabled.load(std::memory_order_relaxed)) return;
  std::lock_guard lock(s.consoleMutex);
  writeTo(stdout, text);
}

EngineLog::Token EngineLog::Subscribe(Subscriber subscriber) {
  auto& s = sinks();
  std::lock_guard lock(s.listMutex);
  auto next = std::make_shared<EntryList>(*s.entries);
  const Token token = s.nextToken++;
  next->push_back({token, std::move(subscriber)});
  s.entries = std::move(next);
  return token;
}

void EngineLog::Unsubscribe(Token token) {
  auto& s = sinks();
  std::lock_guard lock(s.listMutex);
  auto next = std::make_shared<EntryList>();
  for (const auto& entry : *s.entries) {
    if (entry.token != token) next->push_back(entry);
  }
  s.entries = std::move(next);
}

void EngineLog::SetConsoleEnabled(bool enabled) { sinks().consoleEnabled.store(enabled); }

void EngineLog::SetFile(const std::filesystem::path& path) {
  auto& s = sinks();
  std::lock_guard lock(s.fileMutex);
  s.file.Close();
  s.filePath = path;
  // Made at once, so that the file is there before its first line.
  if (!path.empty()) s.file.AppendTo(path, {});
}

}  // namespace ashen::log
