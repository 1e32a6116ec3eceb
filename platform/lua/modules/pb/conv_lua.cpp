// The "pb.conv" module: a Lua number to or from the integer form it takes on the wire.
#include <lua.hpp>

#include <bit>

#include "platform/lua/modules/pb/lua_integer.h"
#include "platform/lua/modules/pb/pb_module.h"
#include "platform/lua/modules/pb/pb_state.h"
#include "platform/lua/modules/pb/wire_format.h"

namespace ashen::pb {
namespace {

int EncodeInt32(lua_State* L) {
  lua_pushinteger(L, static_cast<std::int32_t>(CheckIntegerBits(L, 1)));
  return 1;
}

int EncodeUInt32(lua_State* L) {
  lua_pushinteger(L, static_cast<std::uint32_t>(CheckIntegerBits(L, 1)));
  return 1;
}

int EncodeSInt32(lua_State* L) {
  lua_pushinteger(L, ZigZagEncode32(static_cast<std::int32_t>(CheckIntegerBits(L, 1))));
  return 1;
}

int DecodeSInt32(lua_State* L) {
  lua_pushinteger(L, ZigZagDecode32(static_cast<std::uint32_t>(CheckIntegerBits(L, 1))));
  return 1;
}

// The 64-bit results follow the int64 option, as decoded fields do.
int EncodeSInt64(lua_State* L) {
  PushUInt64(L, ZigZagEncode(static_cast<std::int64_t>(CheckIntegerBits(L, 1))), CurrentInt64Mode(L));
  return 1;
}

int DecodeSInt64(lua_State* L) {
  PushInt64(L, ZigZagDecode(CheckIntegerBits(L, 1)), CurrentInt64Mode(L));
  return 1;
}

int EncodeFloat(lua_State* L) {
  lua_pushinteger(L, std::bit_cast<std::uint32_t>(static_cast<float>(luaL_checknumber(L, 1))));
  return 1;
}

int DecodeFloat(lua_State* L) {
  lua_pushnumber(L, static_cast<lua_Number>(std::bit_cast<float>(static_cast<std::uint32_t>(CheckIntegerBits(L, 1)))));
  return 1;
}

int EncodeDouble(lua_State* L) {
  PushUInt64(L, std::bit_cast<std::uint64_t>(static_cast<double>(luaL_checknumber(L, 1))), CurrentInt64Mode(L));
  return 1;
}

int DecodeDouble(lua_State* L) {
  lua_pushnumber(L, std::bit_cast<double>(CheckIntegerBits(L, 1)));
  return 1;
}

const luaL_Reg kConvFunctions[] = {
    {"encode_int32", EncodeInt32},   {"decode_int32", EncodeInt32},   {"encode_uint32", EncodeUInt32},
    {"decode_uint32", EncodeUInt32}, {"encode_sint32", EncodeSInt32}, {"decode_sint32", DecodeSInt32},
    {"encode_sint64", EncodeSInt64}, {"decode_sint64", DecodeSInt64}, {"encode_float", EncodeFloat},
    {"decode_float", DecodeFloat},   {"encode_double", EncodeDouble}, {"decode_double", DecodeDouble},
    {nullptr, nullptr}};

}  // namespace
}  // namespace ashen::pb

extern "C" int luaopen_pb_conv(lua_State* L) {
  luaL_newlib(L, ashen::pb::kConvFunctions);
  return 1;
}
