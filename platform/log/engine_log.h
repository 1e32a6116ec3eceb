// The engine log: the one sink every log line of the process ends in. Thread-safe; subscribers
// may be added from any thread and are called on the thread that wrote the message.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace ashen::log {

enum class LogKind { Message, Warning, Error };

struct LogRecord {
  LogKind kind;
  std::string_view text;
  std::string_view stackTrace;  // empty when the writer had none
};

class EngineLog {
 public:
  using Subscriber = std::function<void(const LogRecord&)>;
  using Token = std::uint64_t;

  // Sends a message to the console (when enabled), the log file (when set) and every subscriber.
  // Console and file show its control characters escaped (EscapeControlCharacters); subscribers
  // get the text as written.
  static void Write(LogKind kind, std::string_view text, std::string_view stackTrace = {});
  // Writes raw text to the console only, bypassing file and subscribers.
  static void WriteConsole(std::string_view text);

  static Token Subscribe(Subscriber subscriber);
  static void Unsubscribe(Token token);

  static void SetConsoleEnabled(bool enabled);
  // Appends every message to this file as well; an empty path closes it.
  static void SetFile(const std::filesystem::path& path);
};

}  // namespace ashen::log
