// Control characters of log text written as visible escapes.
#include "platform/log/escaped_text.h"

#include "platform/codec/utf8.h"

namespace ashen::log {
namespace {

bool isEscapedControl(char32_t c) { return (c < 0x20 && c != '\t' && c != '\n') || (c >= 0x7F && c <= 0x9F); }

void appendEscaped(std::string& out, std::string_view bytes) {
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    out.append("\\x").append(1, kHexDigits[value >> 4]).append(1, kHexDigits[value & 0x0F]);
  }
}

}  // namespace

std::string EscapeControlCharacters(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  while (!text.empty()) {
    const auto character = codec::DecodeUtf8(text);
    const std::size_t length = character ? character->length : 1;
    const std::string_view bytes = text.substr(0, length);
    // A lone byte is checked as the code point of its value: 0x80-0x9F are C1 to an 8-bit terminal.
    const char32_t codePoint = character ? character->codePoint : static_cast<unsigned char>(bytes[0]);
    if (isEscapedControl(codePoint)) {
      appendEscaped(shown, bytes);
    } else {
      shown.append(bytes);
    }
    text.remove_prefix(length);
  }
  return shown;
}

}  // namespace ashen::log
