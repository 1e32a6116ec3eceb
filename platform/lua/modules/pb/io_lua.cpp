// The "pb.io" module: whole-file reads and binary writes to stdout or a file, each answering
// nil and a message on failure.
#include <lua.hpp>

#include <cstdio>
#include <memory>

#include "platform/lua/modules/pb/lua_objects.h"
#include "platform/lua/modules/pb/pb_module.h"

namespace ashen::pb {
namespace {

// Writes the data arguments from firstArg on; true, or nil and the reason.
int WriteAll(lua_State* L, FILE* file, int firstArg, const char* name) {
  for (int i = firstArg, top = lua_gettop(L); i <= top; ++i) {
    const std::string_view bytes = CheckData(L, i);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) return luaL_fileresult(L, 0, name);
  }
  if (std::fflush(file) != 0) return luaL_fileresult(L, 0, name);
  lua_pushboolean(L, 1);
  return 1;
}

// io.read([filename]): the whole file, or standard input without a name.
int Read(lua_State* L) { return PushFileContent(L, luaL_optstring(L, 1, nullptr)) ? 1 : 3; }

int Write(lua_State* L) { return WriteAll(L, stdout, 1, "stdout"); }

// io.dump(filename, ...): the data arguments written to a new file.
int Dump(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(name, "wb"), std::fclose);
  if (!file) return luaL_fileresult(L, 0, name);
  return WriteAll(L, file.get(), 2, name);
}

const luaL_Reg kIoFunctions[] = {{"read", Read}, {"write", Write}, {"dump", Dump}, {nullptr, nullptr}};

}  // namespace
}  // namespace ashen::pb

extern "C" int luaopen_pb_io(lua_State* L) {
  luaL_newlib(L, ashen::pb::kIoFunctions);
  return 1;
}
