// The "pb.unsafe" module: decoding and loading straight from memory the framework owns, given as
// a pointer and a length, and the switch to the process-wide schema. The caller guarantees that
// the memory stays valid for the call (for a slice: for the slice's life).
#include <lua.hpp>

#include <cstring>

#include "platform/lua/modules/pb/lua_objects.h"
#include "platform/lua/modules/pb/pb_lua.h"
#include "platform/lua/modules/pb/pb_module.h"
#include "platform/lua/modules/pb/pb_state.h"

namespace ashen::pb {
namespace {

std::string_view CheckPointer(lua_State* L, int pointerArg) {
  const void* pointer = lua_touserdata(L, pointerArg);
  const lua_Integer length = luaL_checkinteger(L, pointerArg + 1);
  luaL_argcheck(L, length >= 0, pointerArg + 1, "length must not be negative");
  luaL_argcheck(L, pointer != nullptr || length == 0, pointerArg, "userdata expected");
  return {static_cast<const char*>(pointer), static_cast<std::size_t>(length)};
}

// unsafe.decode(type, pointer, length [, table])
int UnsafeDecode(lua_State* L) {
  lua_settop(L, 4);
  return DecodeData(L, 1, CheckPointer(L, 2), 4);
}

int UnsafeLoad(lua_State* L) { return LoadData(L, CheckPointer(L, 1)); }

int UnsafeSlice(lua_State* L) {
  const std::string_view bytes = CheckPointer(L, 1);
  NewSlice(L, bytes.data(), bytes.size(), 0);
  return 1;
}

int UnsafeToUserdata(lua_State* L) {
  const std::string_view bytes = CheckData(L, 1);
  lua_pushlightuserdata(L, const_cast<char*>(bytes.data()));
  lua_pushinteger(L, static_cast<lua_Integer>(bytes.size()));
  return 2;
}

int UnsafeUse(lua_State* L) {
  static const char* const modes[] = {"global", "local", nullptr};
  const int mode = luaL_checkoption(L, 1, nullptr, modes);
  PbState& state = PushCurrentState(L);
  const int stateIndex = lua_gettop(L);
  bool available = true;
  if (mode == 0) {
    available = state.UseGlobal();
  } else {
    state.UseLocal();
  }
  // Type caches are keyed by definitions of one schema; another schema needs fresh ones.
  if (available) ResetTypeCaches(L, stateIndex);
  lua_pushboolean(L, available);
  return 1;
}

const luaL_Reg kUnsafeFunctions[] = {{"decode", UnsafeDecode},           {"load", UnsafeLoad},
                                     {"slice", UnsafeSlice},             {"touserdata", UnsafeToUserdata},
                                     {"use", UnsafeUse},                 {nullptr, nullptr}};

}  // namespace
}  // namespace ashen::pb

extern "C" int luaopen_pb_unsafe(lua_State* L) {
  luaL_newlibtable(L, ashen::pb::kUnsafeFunctions);
  ashen::pb::PushStateHolder(L);
  luaL_setfuncs(L, ashen::pb::kUnsafeFunctions, 1);
  return 1;
}
