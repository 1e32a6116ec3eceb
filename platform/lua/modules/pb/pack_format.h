// The format letters of buffer:pack and slice:unpack: v varint, d fixed32, q fixed64,
// s length-delimited, c raw bytes, b bool, f float, F double, i int32, j sint32, u uint32,
// x fixed32, y sfixed32, I int64, J sint64, U uint64, X fixed64, Y sfixed64. Packing adds
// "(" ")" (the enclosed values as one length-delimited value) and "#" (a varint length inserted
// at an offset); unpacking adds "@" (the position), "*" (seek to) and "+" (seek by).
#pragma once

#include <lua.hpp>

#include <string_view>

#include "platform/lua/modules/pb/lua_integer.h"
#include "platform/lua/modules/pb/lua_objects.h"

namespace ashen::pb {

// Appends the arguments from firstArg on, one per letter that takes a value.
void PackFormat(lua_State* L, Buffer& out, std::string_view format, int firstArg);
// Pushes one value per letter that gives one, the 64-bit integer letters shaped by mode. At the
// end of the data the value is nil and ends the reading; truncated or malformed data throws
// WireError with its offset from the start of the slice's data. Returns the number of values pushed.
int UnpackFormat(lua_State* L, Slice& slice, std::string_view format, int firstArg, Int64Mode mode);

}  // namespace ashen::pb
