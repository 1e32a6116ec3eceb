#include "host/terminal/terminal_text.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

namespace ashen::host {
namespace {

struct Decoded {
  char32_t codePoint;
  std::size_t length;
};

// One UTF-8 sequence at the front of `text`; none when the bytes are not a valid sequence.
std::optional<Decoded> decode(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return Decoded{lead, 1};
  std::size_t length = 0;
  char32_t codePoint = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    codePoint = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    codePoint = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    codePoint = lead & 0x07u;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    codePoint = (codePoint << 6) | (next & 0x3Fu);
  }
  constexpr std::array<char32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return std::nullopt;
  }
  return Decoded{codePoint, length};
}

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
    const auto decoded = decode(text);
    const std::size_t length = decoded ? decoded->length : 1;
    visit(decoded, text.substr(0, length));
    text.remove_prefix(length);
  }
}

}  // namespace

std::string SanitizeForTerminal(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  forEachCharacter(text, [&clean](const std::optional<Decoded>& decoded, std::string_view bytes) {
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
  forEachCharacter(text, [&columns](const std::optional<Decoded>& decoded, std::string_view) {
    if (!decoded) {
      columns += 1;
    } else if (!isCombining(decoded->codePoint) && !isControl(decoded->codePoint)) {
      columns += isWide(decoded->codePoint) ? 2u : 1u;
    }
  });
  return columns;
}

}  // namespace ashen::host
