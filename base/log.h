// Log: the one way framework code writes a log line. Every line has the fixed form
// "[HH:mm:ss.ffff]text" followed by a blank line, 65 '=' and a blank line, and goes to the
// engine log as a message, a warning or an error by its level. Callable from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include "base/source_location.h"
#include <string>
#include <string_view>

#include "base/composite_format.h"

namespace ashen {

enum class LogLevel : std::int32_t { All = 0, Trace = 1, Debug = 2, Info = 3, Warning = 4, Error = 5 };

// A format text together with the place it was written, so that Error can name its caller.
struct LogText {
  template <typename T>
    requires std::convertible_to<const T&, std::string_view>
  LogText(const T& value, SourceLocation where = SourceLocation::current())
      : text(value), location(where) {}
  std::string_view text;
  SourceLocation location;
};

class Log {
 public:
  static LogLevel GetLogLevel();
  static void SetLogLevel(LogLevel level);

  // Without arguments the text is written unchanged; with arguments it is a composite format.
  template <typename... Args>
  static void Trace(std::string_view format, const Args&... args) { write(LogLevel::Trace, format, args...); }
  template <typename... Args>
  static void Debug(std::string_view format, const Args&... args) { write(LogLevel::Debug, format, args...); }
  template <typename... Args>
  static void Info(std::string_view format, const Args&... args) { write(LogLevel::Info, format, args...); }
  template <typename... Args>
  static void Warning(std::string_view format, const Args&... args) { write(LogLevel::Warning, format, args...); }
  template <typename... Args>
  static void Error(LogText format, const Args&... args) {
    LogErrorWithStack(sizeof...(Args) == 0 ? std::string(format.text) : Format(format.text, args...), format.location);
  }

  // "[ERROR]text\n\nfile:line\tfunction" to the console, then as an error line, then to
  // LogErrorEvent.
  static void LogErrorWithStack(std::string_view text, SourceLocation where = SourceLocation::current());
  static void LogException(const std::exception& exception, SourceLocation where = SourceLocation::current());

  // Joins the values with ", " and writes them as one Info line.
  template <typename... Args>
  static void Logs(const Args&... values) {
    std::string joined;
    ((joined += (joined.empty() ? "" : ", "), joined += Format("{0}", values)), ...);
    WriteLine(LogLevel::Info, joined);
  }

  // Writes an already formatted text at `level`.
  static void WriteLine(LogLevel level, std::string_view text);

  // The error callback receives the text of every error; set it on the main thread at start-up.
  static void SetLogErrorEvent(std::function<void(std::string_view)> callback);

  // The daily log file under the persistent data folder; see GetLogPath.
  static bool IsLogFile();
  static void SetIsLogFile(bool enabled);
  static std::filesystem::path GetLogPath();
  // "logs/game_Y_M_D.log" in the persistent data folder, for the local day of `when`.
  static std::filesystem::path GetLogPathAt(std::chrono::system_clock::time_point when);
  static bool HasLogFile();

  // "[HH:mm:ss.ffff]text\n\n=====...=====\n\n" for the current local time.
  static std::string Decorate(std::string_view text);

 private:
  template <typename... Args>
  static void write(LogLevel level, std::string_view format, const Args&... args) {
    if (GetLogLevel() > level) return;
    if constexpr (sizeof...(Args) == 0) {
      WriteLine(level, format);
    } else {
      WriteLine(level, Format(format, args...));
    }
  }
};

}  // namespace ashen
