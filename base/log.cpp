// Log line format, level routing and the daily log file.
#include "base/log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/engine/application.h"
#include "platform/log/engine_log.h"
#include "platform/log/escaped_text.h"
#include "platform/log/log_file.h"

namespace ashen {
namespace {

using log::EngineLog;
using log::LogKind;

constexpr std::string_view kSeparator = "=================================================================";

std::atomic<LogLevel> gLevel{LogLevel::Info};

struct FileWriter {
  std::mutex mutex;
  std::optional<EngineLog::Token> subscription;
  log::LogFile dayFile;
  std::function<void(std::string_view)> errorEvent;
};

FileWriter& fileWriter() {
  static FileWriter instance;
  return instance;
}

LogKind kindOf(LogLevel level) {
  switch (level) {
    case LogLevel::Trace:
    case LogLevel::Warning: return LogKind::Warning;
    case LogLevel::Error: return LogKind::Error;
    default: return LogKind::Message;
  }
}

// Appends one engine message, with its stack trace and a blank line, to the day's file. The file
// stays open from line to line and is opened anew when the day's name changes (at midnight, for
// another document folder). Messages arrive from any thread; the lock keeps each append whole,
// and a message still on its way when the file is switched off is not written.
void appendToFile(const log::LogRecord& record) {
  std::string entry = log::EscapeControlCharacters(record.text);
  entry.append("\n").append(log::EscapeControlCharacters(record.stackTrace)).append("\n\n");
  auto& writer = fileWriter();
  std::lock_guard lock(writer.mutex);
  if (!writer.subscription) return;
  const auto path = Log::GetLogPath();
  if (!writer.dayFile.AppendTo(path, entry)) {
    EngineLog::WriteConsole(Format("LogFileError: {0}, {1}", std::string(std::strerror(errno)), path.string()));
  }
}

std::tm localNow(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  return local;
}

}  // namespace

LogLevel Log::GetLogLevel() { return gLevel.load(std::memory_order_relaxed); }
void Log::SetLogLevel(LogLevel level) { gLevel.store(level, std::memory_order_relaxed); }

std::string Log::Decorate(std::string_view text) {
  const auto now = std::chrono::system_clock::now();
  const std::tm local = localNow(now);
  const auto sinceSecond = now.time_since_epoch() % std::chrono::seconds(1);
  const auto tenThousandths = std::chrono::duration_cast<std::chrono::microseconds>(sinceSecond).count() / 100;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%04lld", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<long long>(tenThousandths));
  std::string line;
  line.reserve(text.size() + kSeparator.size() + 24);
  line.append("[").append(stamp).append("]").append(text).append("\n\n").append(kSeparator).append("\n\n");
  return line;
}

void Log::WriteLine(LogLevel level, std::string_view text) {
  if (GetLogLevel() > level) return;
  EngineLog::Write(kindOf(level), Decorate(text));
}

void Log::LogErrorWithStack(std::string_view text, SourceLocation where) {
  const std::string full = Format("[ERROR]{0}\n\n{1}:{2}\t{3}", text, where.file_name(),
                                  static_cast<std::uint64_t>(where.line()), where.function_name());
  EngineLog::WriteConsole(full);
  WriteLine(LogLevel::Error, full);
  std::function<void(std::string_view)> callback;
  {
    std::lock_guard lock(fileWriter().mutex);
    callback = fileWriter().errorEvent;
  }
  if (callback) callback(full);
}

void Log::LogException(const std::exception& exception, SourceLocation where) {
  std::string text = Format("Exception: {0}", exception.what());
  try {
    std::rethrow_if_nested(exception);
  } catch (const std::exception& inner) {
    text += Format(" InnerException: {0}", inner.what());
  } catch (...) {
    text += " InnerException: unknown";
  }
  // C++ exceptions carry no stack trace; the place of the report stands in for it.
  text += " , ";
  text += Format("{0}:{1}", where.file_name(), static_cast<std::uint64_t>(where.line()));
  LogErrorWithStack(text, where);
}

void Log::SetLogErrorEvent(std::function<void(std::string_view)> callback) {
  std::lock_guard lock(fileWriter().mutex);
  fileWriter().errorEvent = std::move(callback);
}

bool Log::IsLogFile() {
  std::lock_guard lock(fileWriter().mutex);
  return fileWriter().subscription.has_value();
}

// Subscribing under the lock is safe: the engine log calls no subscriber while it holds its own.
void Log::SetIsLogFile(bool enabled) {
  auto& writer = fileWriter();
  std::lock_guard lock(writer.mutex);
  if (enabled == writer.subscription.has_value()) return;
  if (enabled) {
    writer.subscription = EngineLog::Subscribe(appendToFile);
  } else {
    EngineLog::Unsubscribe(*writer.subscription);
    writer.subscription.reset();
    writer.dayFile.Close();
  }
}

std::filesystem::path Log::GetLogPath() { return GetLogPathAt(std::chrono::system_clock::now()); }

std::filesystem::path Log::GetLogPathAt(std::chrono::system_clock::time_point when) {
  const std::tm local = localNow(when);
  return engine::Application::persistentDataPath() / "logs" /
         Format("game_{0}_{1}_{2}.log", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

bool Log::HasLogFile() {
  std::error_code ec;
  return std::filesystem::exists(GetLogPath(), ec);
}

}  // namespace ashen
