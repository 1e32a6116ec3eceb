// The place a log call was written: file, line and function. Built on the compiler builtins,
// which clang (the fuzzing build) offers where its standard library lacks std::source_location.
#pragma once

#include <cstdint>

namespace ashen {

struct SourceLocation {
  static constexpr SourceLocation current(const char* file = __builtin_FILE(), std::uint32_t line = __builtin_LINE(),
                                          const char* function = __builtin_FUNCTION()) noexcept {
    return SourceLocation{file, line, function};
  }
  constexpr const char* file_name() const noexcept { return file; }
  constexpr std::uint32_t line() const noexcept { return lineNumber; }
  constexpr const char* function_name() const noexcept { return function; }

  const char* file = "";
  std::uint32_t lineNumber = 0;
  const char* function = "";
};

}  // namespace ashen
