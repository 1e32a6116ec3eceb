// The "pb.slice" module: a wire-format reader over a string, with nested views for entered
// length-delimited values. The module table is also the metatable of its slices ("pb.Slice").
#include <lua.hpp>

#include <algorithm>

#include "platform/lua/modules/pb/lua_objects.h"
#include "platform/lua/modules/pb/pack_format.h"
#include "platform/lua/modules/pb/pb_module.h"
#include "platform/lua/modules/pb/pb_state.h"
#include "platform/lua/modules/pb/wire_reader.h"

namespace ashen::pb {
namespace {

Slice& CheckSlice(lua_State* L, int index) { return *static_cast<Slice*>(luaL_checkudata(L, index, kSliceMetatable)); }

// Points slice at data[i..j] of the value at dataIndex. Bytes of a buffer are copied into a
// string first: a buffer may grow and move while the slice still reads it.
void ResetFrom(lua_State* L, Slice& slice, int sliceIndex, int dataIndex) {
  if (lua_type(L, dataIndex) != LUA_TSTRING) {
    const std::string_view bytes = CheckData(L, dataIndex);
    lua_pushlstring(L, bytes.data(), bytes.size());
    lua_replace(L, dataIndex);
  }
  std::size_t length = 0;
  const char* data = lua_tolstring(L, dataIndex, &length);
  std::size_t begin = 0;
  std::size_t end = 0;
  CheckRange(L, dataIndex + 1, length, begin, end);
  slice.Reset(data, begin, end);
  lua_pushvalue(L, dataIndex);
  lua_setiuservalue(L, sliceIndex, 1);
}

// slice.new(data [, i [, j]]) and slice(data, ...).
int SliceNew(lua_State* L) {
  const int first = lua_istable(L, 1) ? 2 : 1;
  lua_settop(L, first + 2);
  Slice* slice = NewSlice(L, nullptr, 0, 0);
  ResetFrom(L, *slice, lua_gettop(L), first);
  return 1;
}

int SliceGc(lua_State* L) {
  CheckSlice(L, 1).~Slice();
  return 0;
}

void ClearSlice(lua_State* L, Slice& slice, int sliceIndex) {
  slice.levels.clear();
  slice.base = nullptr;
  lua_pushnil(L);
  lua_setiuservalue(L, sliceIndex, 1);
}

int SliceDelete(lua_State* L) {
  ClearSlice(L, CheckSlice(L, 1), 1);
  return 0;
}

int SliceToString(lua_State* L) {
  lua_pushfstring(L, "pb.Slice: %p", lua_touserdata(L, 1));
  return 1;
}

// #s: the bytes left in the current view, and the 1-based position.
int SliceLength(lua_State* L) {
  Slice& slice = CheckSlice(L, 1);
  lua_pushinteger(L, static_cast<lua_Integer>(slice.remaining().size()));
  lua_pushinteger(L, slice.levels.empty() ? 0 : static_cast<lua_Integer>(slice.current().pos - slice.base + 1));
  return 2;
}

// s:reset([data [, i [, j]]]): a new view, or an empty slice without data.
int SliceReset(lua_State* L) {
  Slice& slice = CheckSlice(L, 1);
  if (lua_isnoneornil(L, 2)) {
    ClearSlice(L, slice, 1);
  } else {
    lua_settop(L, 4);
    ResetFrom(L, slice, 1, 2);
  }
  lua_settop(L, 1);
  return 1;
}

// s:level() gives the depth; s:level(n) the position, start and end of level n.
int SliceLevel(lua_State* L) {
  Slice& slice = CheckSlice(L, 1);
  const auto depth = static_cast<lua_Integer>(slice.levels.size());
  if (lua_isnoneornil(L, 2)) {
    lua_pushinteger(L, depth);
    return 1;
  }
  lua_Integer level = luaL_checkinteger(L, 2);
  if (level < 0) level += depth + 1;
  if (level < 1 || level > depth) return 0;
  const Slice::View& view = slice.levels[static_cast<std::size_t>(level - 1)];
  lua_pushinteger(L, view.pos - slice.base + 1);
  lua_pushinteger(L, view.start - slice.base + 1);
  lua_pushinteger(L, view.end - slice.base);
  return 3;
}

// s:enter() enters the length-delimited value at the cursor; s:enter(i [, j]) the bytes i..j
// of the current view.
int SliceEnter(lua_State* L) {
  Slice& slice = CheckSlice(L, 1);
  if (slice.levels.empty()) luaL_argerror(L, 1, "slice has no data");
  Slice::View& view = slice.current();
  const std::size_t size = static_cast<std::size_t>(view.end - view.start);
  Slice::View inner{};
  if (lua_isnoneornil(L, 2)) {
    WireReader reader(view.pos, static_cast<std::size_t>(view.end - view.pos));
    std::string_view bytes;
    if (!reader.TryBytes(bytes)) luaL_argerror(L, 1, "bytes wireformat expected at offset");
    view.pos += reader.Offset();
    inner = Slice::View{bytes.data(), bytes.data(), bytes.data() + bytes.size()};
  } else {
    std::size_t begin = 0;
    std::size_t end = 0;
    CheckRange(L, 2, size, begin, end);
    inner = Slice::View{view.start + begin, view.start + begin, view.start + end};
  }
  slice.levels.push_back(inner);
  lua_settop(L, 1);
  return 1;
}

// s:leave([n]): back out of n entered views (default 1), never below level 1, which is the slice
// itself; only more levels than the slice has raise.
int SliceLeave(lua_State* L) {
  Slice& slice = CheckSlice(L, 1);
  const lua_Integer count = luaL_optinteger(L, 2, 1);
  const auto depth = static_cast<lua_Integer>(slice.levels.size());
  if (count < 0 || count > depth) luaL_argerror(L, 2, "level out of range");
  const lua_Integer remaining = depth == 0 ? 0 : std::max<lua_Integer>(depth - count, 1);
  slice.levels.resize(static_cast<std::size_t>(remaining));
  lua_settop(L, 1);
  lua_pushinteger(L, remaining);
  return 2;
}

// s:unpack(fmt, ...), or slice.unpack(data, fmt, ...) over a temporary view.
int SliceUnpack(lua_State* L) {
  const Int64Mode mode = CurrentInt64Mode(L);
  return Guarded(L, [L, mode] {
    if (Slice* slice = TestSlice(L, 1)) return UnpackFormat(L, *slice, luaL_checkstring(L, 2), 3, mode);
    const std::string_view bytes = CheckData(L, 1);
    Slice view;
    view.Reset(bytes.data(), 0, bytes.size());
    return UnpackFormat(L, view, luaL_checkstring(L, 2), 3, mode);
  });
}

const luaL_Reg kSliceFunctions[] = {
    {"new", SliceNew},       {"delete", SliceDelete},   {"reset", SliceReset},     {"level", SliceLevel},
    {"enter", SliceEnter},   {"leave", SliceLeave},     {"unpack", SliceUnpack},   {"result", DataResult},
    {"tohex", DataToHex},   {"fromhex", DataFromHex}, {"__gc", SliceGc},         {"__len", SliceLength},
    {"__tostring", SliceToString}, {nullptr, nullptr}};

}  // namespace

void PushSliceMetatable(lua_State* L) { PushObjectMetatable(L, kSliceMetatable, kSliceFunctions, SliceNew); }

}  // namespace ashen::pb

extern "C" int luaopen_pb_slice(lua_State* L) {
  ashen::pb::PushSliceMetatable(L);
  return 1;
}
