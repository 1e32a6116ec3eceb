// Composite formatting in the style the game's texts are written in: "{0}", "{1:F3}", "{0:N0}",
// "{0:0.00}", with "{{" and "}}" for literal braces. Numbers use the invariant culture.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace ashen {

// One argument of a composite format. Texts are borrowed: they must outlive the call.
class FormatArg {
 public:
  FormatArg(bool value) : value_(value) {}
  FormatArg(const char* value) : value_(std::string_view(value != nullptr ? value : "")) {}
  FormatArg(std::string_view value) : value_(value) {}
  FormatArg(const std::string& value) : value_(std::string_view(value)) {}
  FormatArg(char value) : value_(std::string_view(&storedChar_, 1)), storedChar_(value) {}
  template <std::signed_integral T>
  FormatArg(T value) : value_(static_cast<std::int64_t>(value)) {}
  template <std::unsigned_integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  FormatArg(T value) : value_(static_cast<std::uint64_t>(value)) {}
  FormatArg(double value) : value_(value) {}
  FormatArg(float value) : value_(value), isSingle_(true) {}

  // The argument as "{0}" with the given format specifier (the text after ':') writes it.
  void AppendTo(std::string& out, std::string_view spec) const;

 private:
  std::variant<bool, std::int64_t, std::uint64_t, double, std::string_view> value_;
  char storedChar_ = 0;
  bool isSingle_ = false;
};

// Fills `format` with `args`. A placeholder whose index has no argument, or that is malformed,
// is copied unchanged: a log line must never fail because its text is wrong.
std::string FormatComposite(std::string_view format, std::span<const FormatArg> args);

inline std::string FormatComposite(std::string_view format, std::initializer_list<FormatArg> args) {
  return FormatComposite(format, std::span<const FormatArg>(args.begin(), args.size()));
}

template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
  const FormatArg list[] = {FormatArg(args)...};
  return FormatComposite(format, std::span<const FormatArg>(list, sizeof...(Args)));
}

inline std::string Format(std::string_view format) {
  return FormatComposite(format, std::span<const FormatArg>());
}

}  // namespace ashen
