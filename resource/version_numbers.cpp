#include "resource/version_numbers.h"

#include <array>
#include <charconv>
#include <optional>

namespace ashen {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::optional<std::int32_t> parsePart(std::string_view part) {
  if (part.empty()) return 0;
  part = TrimWhiteSpace(part);
  if (part.starts_with('+')) {
    part.remove_prefix(1);
    if (part.starts_with('-')) return std::nullopt;
  }
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (part.empty() || error != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

}  // namespace

VersionNumbers ParseVersionNumbers(std::string_view text) {
  VersionNumbers numbers;
  const std::array<std::int32_t*, 3> targets{&numbers.Main, &numbers.Sub, &numbers.Fix};
  std::size_t start = 0;
  for (std::int32_t* target : targets) {
    if (start > text.size()) break;  // fewer parts than numbers
    const std::size_t dot = text.find('.', start);
    const std::size_t end = dot == std::string_view::npos ? text.size() : dot;
    const auto value = parsePart(text.substr(start, end - start));
    if (!value) break;
    *target = *value;
    start = end + 1;
  }
  return numbers;
}

std::string_view TrimWhiteSpace(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

}  // namespace ashen
