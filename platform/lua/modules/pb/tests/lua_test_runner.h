// A fresh Lua state with the pb modules registered for require, as the tests use them, and the
// test schema's descriptor set loaded into the global DESCRIPTOR as a string (the separately
// compiled extended type and its extension into EXTENDEE_DESCRIPTOR and EXTENSION_DESCRIPTOR).
#pragma once

#include <lua.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace ashen::pb::testing {

std::string ReadFile(const std::string& path);
std::string TestDescriptor();

class LuaTestState {
 public:
  LuaTestState();
  ~LuaTestState();
  LuaTestState(const LuaTestState&) = delete;
  LuaTestState& operator=(const LuaTestState&) = delete;

  lua_State* get() const { return L; }
  // Runs chunk with a traceback on error; returns the error text, or "" on success. Results are
  // left on the stack.
  std::string Run(std::string_view chunk, const char* name = "=test");
  // Calls the function on top of the stack with no arguments, as Run does.
  std::string Call(int results);

 private:
  lua_State* L;
};

// Names of the cases in a Lua test script: the keys of the table it returns.
std::vector<std::string> ScriptCases(const std::string& path);
// Runs one case of a script in a fresh state; returns the error text, or "" on success.
std::string RunScriptCase(const std::string& path, const std::string& name);

}  // namespace ashen::pb::testing
