#include "host/terminal/terminal_text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/codec/utf8.h"

namespace ashen::host {
namespace {

using codec::Utf8Char;

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool isCombining(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || (c >= 0xFE00 && c <= 0xFE0F);
}

bool isWide(char32_t c) {
  constexpr std::array<std::pair<char32_t, char32_t>, 11> kWide{{
      {0x1100, 0x115F},
      {0x2E80, 0x303E},
      {0x3041, 0x33FF},
      {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF},
      {0xAC00, 0xD7A3},
      {0xF900, 0xFAFF},
      {0xFE30, 0xFE4F},
      {0xFF00, 0xFF60},
      {0x1F300, 0x3FFFD},
  }};
  for (const auto& [first, last] : kWide) {
    if (c >= first && c <= last) return true;
  }
  return c >= 0xFFE0 && c <= 0xFFE6;
}

// Calls `visit(decoded or none, bytes)` for each character of `text`.
template <typename Visit>
void forEachCharacter(std::string_view text, Visit visit) {
  while (!text.empty()) {
    const auto decoded = codec::DecodeUtf8(text);
    const std::size_t length = decoded ? decoded->length : 1;
    visit(decoded, text.substr(0, length));
    text.remove_prefix(length);
  }
}

}  // namespace

std::string SanitizeForTerminal(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  forEachCharacter(text, [&clean](const std::optional<Utf8Char>& decoded, std::string_view bytes) {
    if (!decoded) {
      clean += '?';
    } else if (isControl(decoded->codePoint)) {
      clean += ' ';
    } else {
      clean += bytes;
    }
  });
  return clean;
}

std::size_t DisplayColumns(std::string_view text) {
  std::size_t columns = 0;
  forEachCharacter(text, [&columns](const std::optional<Utf8Char>& decoded, std::string_view) {
    if (!decoded) {
      columns += 1;
    } else if (!isCombining(decoded->codePoint) && !isControl(decoded->codePoint)) {
      columns += isWide(decoded->codePoint) ? 2u : 1u;
    }
  });
  return columns;
}

}  // namespace ashen::host
