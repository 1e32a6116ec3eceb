/*
 * Both kinds of failed assertion end in one function that logs the text and then throws it, while
 * the timer runs its action on the calling thread and logs the elapsed seconds.
 */
#include "base/debuger.h"

#include <chrono>

namespace ashen {

void Debuger::Assert(bool condition, SourceLocation where) {
  if (!condition) fail({}, where);
}

void Debuger::fail(std::string_view message, SourceLocation where) {
  const std::string text = "Assert Failed! " + std::string(message);
  Log::LogErrorWithStack(text, where);
  throw AssertException(text);
}

void Debuger::WatchPerformance(const std::function<void()>& action) {
  WatchPerformance("执行耗费时间: {0}s", action);
}

void Debuger::WatchPerformance(std::string_view format, const std::function<void()>& action) {
  const auto start = std::chrono::steady_clock::now();
  // An empty function is skipped and still logged; an action that throws leaves before the time is
  // logged.
  if (action) action();
  // The cast drops fractions of a millisecond: 1,999 microseconds count as 1 and print as
  // 0.0010000.
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  const std::string seconds = Format("{0:F7}", static_cast<double>(milliseconds) / 1000.0);
  Log::Warning(format, seconds);
}

}  // namespace ashen
