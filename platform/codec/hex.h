// Lower-case hexadecimal text of bytes, two digits per byte, high digit first: the form every
// digest is compared in (version lists, downloads, Lua).
#pragma once

#include <string>

#include "platform/codec/bytes.h"

namespace ashen::codec {

std::string ToHex(ByteView bytes);

// Writes 2 * bytes.size() digits into `out`, which must have room for them.
void WriteHex(ByteView bytes, char* out);

}  // namespace ashen::codec
