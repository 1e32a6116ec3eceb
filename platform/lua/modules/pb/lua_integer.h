// Integer values across the Lua boundary: Lua integers, integral floats and the 64-bit text forms
// ('#', a sign, decimal or 0x hex digits), and the "#..." strings decoding gives back on request.
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <string_view>

namespace ashen::pb {

enum class Int64Mode : std::uint8_t { Number, String, HexString };

// Parses an optional '#', an optional sign and decimal or 0x hex digits into two's complement
// bits. False for anything else or a magnitude beyond 64 bits.
bool ParseIntegerText(std::string_view text, std::uint64_t& bits);

// An integer, an integral float or integer text at index; false when the value is none of them.
bool ToIntegerBits(lua_State* L, int index, std::uint64_t& bits);
// As ToIntegerBits, for a value whose Lua type (lua_type) the caller already has.
bool ToIntegerBits(lua_State* L, int index, int luaType, std::uint64_t& bits);
// As ToIntegerBits, raising an argument error otherwise.
std::uint64_t CheckIntegerBits(lua_State* L, int arg);

// Decoded 64-bit values: a Lua integer, or in the string modes a "#..." string when the value
// lies outside [INT32_MIN, UINT32_MAX].
void PushInt64(lua_State* L, std::int64_t value, Int64Mode mode);
void PushUInt64(lua_State* L, std::uint64_t value, Int64Mode mode);

}  // namespace ashen::pb
