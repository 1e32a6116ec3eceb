// UTF-8 read one character at a time, strictly: overlong forms, surrogates and code points past
// U+10FFFF are no characters, so nothing downstream can read their bytes as something else.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace ashen::codec {

struct Utf8Char {
  char32_t codePoint;
  std::size_t length;  // bytes, 1 to 4
};

// The character at the front of `text`, which is not empty; none when its first bytes are not
// a valid sequence.
std::optional<Utf8Char> DecodeUtf8(std::string_view text);

}  // namespace ashen::codec
