// Debuger: null checks, assertions and timing on top of Log. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/log.h"

namespace ashen {

// Raised by a failed Assert; carries the logged text.
class AssertException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Debuger {
 public:
  // True when `object` is present; otherwise logs "[!!!]" and the formatted text (or
  // "[Check Null] Failed!" when the text is empty) as an error and returns false.
  template <typename T, typename... Args>
  static bool Check(const T& object, LogText format = "", const Args&... args) {
    if (isPresent(object)) return true;
    const std::string_view text = format.text.empty() ? std::string_view("[Check Null] Failed!") : format.text;
    Log::LogErrorWithStack("[!!!]" + Format(text, args...), format.location);
    return false;
  }

  static void Assert(bool condition, SourceLocation where = SourceLocation::current());
  template <typename... Args>
  static void Assert(bool condition, LogText message, const Args&... args) {
    if (!condition) fail(Format(message.text, args...), message.location);
  }
  // Integers assert non-zero, objects non-null.
  template <typename T>
    requires(!std::same_as<T, bool>)
  static void Assert(const T& value, SourceLocation where = SourceLocation::current()) {
    Assert(isPresent(value), where);
  }

  // Runs `action` under a stopwatch and logs the seconds taken at warning level.
  static void WatchPerformance(const std::function<void()>& action);
  static void WatchPerformance(std::string_view format, const std::function<void()>& action);

 private:
  [[noreturn]] static void fail(std::string_view message, SourceLocation where);

  template <typename T>
  static bool isPresent(const T& value) {
    if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
      return value != nullptr;
    } else if constexpr (std::is_arithmetic_v<T>) {
      return value != 0;
    } else if constexpr (requires { value.expired(); }) {
      return !value.expired();
    } else if constexpr (requires { value.has_value(); }) {
      return value.has_value();
    } else {
      return static_cast<bool>(value);
    }
  }
};

}  // namespace ashen
