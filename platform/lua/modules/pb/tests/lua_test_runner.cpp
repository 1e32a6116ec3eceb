// The Lua test state of the pb module tests.
#include "platform/lua/modules/pb/tests/lua_test_runner.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/lua/modules/pb/pb_module.h"

namespace ashen::pb::testing {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

std::string TestDescriptor() { return ReadFile(PB_TEST_DESCRIPTOR); }

namespace {

void Preload(lua_State* L, const char* name, lua_CFunction opener) {
  luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
  lua_pushcfunction(L, opener);
  lua_setfield(L, -2, name);
  lua_pop(L, 1);
}

void SetGlobalFile(lua_State* L, const char* name, const char* path) {
  const std::string content = ReadFile(path);
  lua_pushlstring(L, content.data(), content.size());
  lua_setglobal(L, name);
}

int Traceback(lua_State* L) {
  luaL_traceback(L, L, lua_tostring(L, 1), 1);
  return 1;
}

}  // namespace

LuaTestState::LuaTestState() : L(luaL_newstate()) {
  luaL_openlibs(L);
  Preload(L, "pb", luaopen_pb);
  Preload(L, "pbBuffer", luaopen_pb_buffer);
  Preload(L, "pb.buffer", luaopen_pb_buffer);
  Preload(L, "pb.slice", luaopen_pb_slice);
  Preload(L, "pb.conv", luaopen_pb_conv);
  Preload(L, "pb.io", luaopen_pb_io);
  Preload(L, "pb.unsafe", luaopen_pb_unsafe);
  SetGlobalFile(L, "DESCRIPTOR", PB_TEST_DESCRIPTOR);
  SetGlobalFile(L, "EXTENDEE_DESCRIPTOR", PB_TEST_EXTENDEE_DESCRIPTOR);
  SetGlobalFile(L, "EXTENSION_DESCRIPTOR", PB_TEST_EXTENSION_DESCRIPTOR);
}

LuaTestState::~LuaTestState() { lua_close(L); }

std::string LuaTestState::Call(int results) {
  const int function = lua_gettop(L);
  lua_pushcfunction(L, Traceback);
  lua_insert(L, function);
  const int status = lua_pcall(L, 0, results, function);
  lua_remove(L, function);
  if (status == LUA_OK) return "";
  std::string error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "(error object)";
  lua_pop(L, 1);
  return error;
}

std::string LuaTestState::Run(std::string_view chunk, const char* name) {
  if (luaL_loadbuffer(L, chunk.data(), chunk.size(), name) != LUA_OK) {
    std::string error = lua_tostring(L, -1);
    lua_pop(L, 1);
    return error;
  }
  return Call(LUA_MULTRET);
}

std::vector<std::string> ScriptCases(const std::string& path) {
  LuaTestState state;
  const std::string chunkName = "@" + path;
  if (!state.Run(ReadFile(path), chunkName.c_str()).empty() || !lua_istable(state.get(), -1)) return {};
  std::vector<std::string> names;
  lua_pushnil(state.get());
  while (lua_next(state.get(), -2) != 0) {
    lua_pop(state.get(), 1);
    names.emplace_back(lua_tostring(state.get(), -1));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string RunScriptCase(const std::string& path, const std::string& name) {
  LuaTestState state;
  const std::string chunkName = "@" + path;
  std::string error = state.Run(ReadFile(path), chunkName.c_str());
  if (!error.empty()) return error;
  lua_getfield(state.get(), -1, name.c_str());
  return state.Call(0);
}

}  // namespace ashen::pb::testing
