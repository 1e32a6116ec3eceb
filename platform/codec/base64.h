// Standard Base64 (RFC 4648 alphabet with '=' padding).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/codec/bytes.h"

namespace ashen::codec {

std::string Base64Encode(ByteView bytes);

// Strict decoding: spaces, tabs and line breaks are skipped; what remains must be whole groups of
// four alphabet characters, with at most two '=' and only at the very end. Anything else is
// malformed and gives none.
std::optional<Bytes> Base64Decode(std::string_view text);

}  // namespace ashen::codec
