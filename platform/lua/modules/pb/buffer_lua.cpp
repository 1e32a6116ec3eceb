// The "pbBuffer" module: a wire-format writer. The module table is also the metatable of its
// buffers, registered as "pb.Buffer" so that pb.encode and the other modules accept them.
#include <lua.hpp>

#include "platform/lua/modules/pb/lua_objects.h"
#include "platform/lua/modules/pb/pack_format.h"
#include "platform/lua/modules/pb/pb_module.h"

namespace ashen::pb {
namespace {

Buffer& CheckBuffer(lua_State* L, int index) {
  return *static_cast<Buffer*>(luaL_checkudata(L, index, kBufferMetatable));
}

void AppendAll(lua_State* L, Buffer& buffer, int firstArg) {
  for (int i = firstArg, top = lua_gettop(L); i <= top; ++i) buffer.Append(CheckData(L, i));
}

// buffer.new([data...]) and buffer(data...): a buffer holding the arguments' bytes.
int BufferNew(lua_State* L) {
  // Called through the module table's __call, the table itself comes first.
  const int first = lua_istable(L, 1) ? 2 : 1;
  Buffer* buffer = NewBuffer(L);
  const int top = lua_gettop(L) - 1;
  for (int i = first; i <= top; ++i) buffer->Append(CheckData(L, i));
  return 1;
}

int BufferDelete(lua_State* L) {
  CheckBuffer(L, 1).Release();
  return 0;
}

int BufferGc(lua_State* L) {
  CheckBuffer(L, 1).~Buffer();
  return 0;
}

int BufferLength(lua_State* L) {
  lua_pushinteger(L, static_cast<lua_Integer>(CheckBuffer(L, 1).size()));
  return 1;
}

int BufferToString(lua_State* L) {
  lua_pushfstring(L, "pb.Buffer: %p", lua_touserdata(L, 1));
  return 1;
}

// b:reset([data...]): empties the buffer, then appends the arguments.
int BufferReset(lua_State* L) {
  Buffer& buffer = CheckBuffer(L, 1);
  buffer.Clear();
  AppendAll(L, buffer, 2);
  lua_settop(L, 1);
  return 1;
}

// b:pack(fmt, ...) appends and returns b; buffer.pack(fmt, ...) returns the bytes.
int BufferPack(lua_State* L) {
  if (Buffer* buffer = TestBuffer(L, 1)) {
    PackFormat(L, *buffer, luaL_checkstring(L, 2), 3);
    lua_settop(L, 1);
    return 1;
  }
  Buffer scratch;
  PackFormat(L, scratch, luaL_checkstring(L, 1), 2);
  lua_pushlstring(L, scratch.data(), scratch.size());
  return 1;
}

const luaL_Reg kBufferFunctions[] = {
    {"new", BufferNew},         {"delete", BufferDelete}, {"reset", BufferReset},
    {"pack", BufferPack},       {"result", DataResult}, {"tohex", DataToHex},
    {"fromhex", DataFromHex}, {"__gc", BufferGc},       {"__len", BufferLength},
    {"__tostring", BufferToString}, {nullptr, nullptr}};

}  // namespace

void PushBufferMetatable(lua_State* L) { PushObjectMetatable(L, kBufferMetatable, kBufferFunctions, BufferNew); }

}  // namespace ashen::pb

extern "C" int luaopen_pb_buffer(lua_State* L) {
  ashen::pb::PushBufferMetatable(L);
  return 1;
}
