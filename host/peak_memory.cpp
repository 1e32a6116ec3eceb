// The resident high-water mark from /proc/self/status.
#include "host/peak_memory.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace ashen::host {
namespace {

constexpr std::string_view kHighWaterMark = "VmHWM:";
constexpr std::string_view kKibibytes = "kB";

std::string_view skipBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

// The text of the line that starts with `key`, after the key.
std::optional<std::string_view> valueOf(std::string_view text, std::string_view key) {
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    if (line.starts_with(key)) return line.substr(key.size());
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> ParseHighWaterMarkKiB(std::string_view statusText) {
  const auto value = valueOf(statusText, kHighWaterMark);
  if (!value) return std::nullopt;
  const std::string_view number = skipBlanks(*value);
  std::uint64_t kibibytes = 0;
  const auto [rest, error] = std::from_chars(number.data(), number.data() + number.size(), kibibytes);
  if (error != std::errc() || rest == number.data()) return std::nullopt;
  const std::string_view unit = skipBlanks(number.substr(static_cast<std::size_t>(rest - number.data())));
  if (unit != kKibibytes) return std::nullopt;
  return kibibytes;
}

double PeakResidentMiB() {
  std::ifstream status("/proc/self/status");
  std::ostringstream text;
  text << status.rdbuf();
  const auto kibibytes = ParseHighWaterMarkKiB(text.str());
  return kibibytes ? static_cast<double>(*kibibytes) / 1024.0 : 0.0;
}

}  // namespace ashen::host
