// LuaEnv: one Lua 5.4 environment of the framework: the standard libraries, the Client table
// for framework classes, module loaders and built-in modules, chunks from text or bytes, and the
// periodic housekeeping of objects handed to Lua. Main thread only.
//
// Module search order for require: package.preload (the built-in modules), then the loaders
// added with AddLoader in the order they were added, then Lua's standard searchers.
//
// Dispose refuses while LuaFunction references (or std::function wrappers of Lua functions)
// into the environment are alive on the C++ side: calling one later would run a closed
// interpreter. LiveCallables names them. Table and value references do not hold it open; they
// become inert when the environment goes. The destructor closes the environment regardless.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <lua.hpp>

#include "platform/lua/class_info.h"
#include "platform/lua/lua_function.h"
#include "platform/lua/lua_ref.h"
#include "platform/lua/lua_table.h"
#include "platform/lua/stack.h"

namespace ashen::lua {

class EnvState;

class LuaEnv {
 public:
  // Given the module name (which it may rewrite, e.g. to the file it found), returns the
  // module's chunk (Lua source or precompiled), or nothing to let the next loader try.
  using Loader = std::function<std::optional<std::vector<std::uint8_t>>(std::string& moduleName)>;

  // Objects whose handles the periodic tick checks, unless SetMaxCheckPerTick says otherwise.
  static constexpr int kDefaultMaxCheckPerTick = 20;

  LuaEnv();
  ~LuaEnv();
  LuaEnv(const LuaEnv&) = delete;
  LuaEnv& operator=(const LuaEnv&) = delete;

  bool IsDisposed() const noexcept;
  // Closes the environment; false (and nothing changed) while Lua functions are referenced.
  [[nodiscard]] bool Dispose();
  // "function 'Name' (source:line)" for every Lua function referenced from C++.
  std::vector<std::string> LiveCallables() const;
  // Writes LiveCallables to the engine log as one error.
  void LogLiveCallables() const;

  void AddLoader(Loader loader);
  // require(name) runs opener, as package.preload[name].
  void RegisterBuiltin(std::string_view name, lua_CFunction opener);
  // Makes the class reachable as Client.<name>; pushing one of its objects does it as well.
  void RegisterClass(const ClassInfo& type);
  template <BoundClass T>
  void RegisterClass() {
    RegisterClass(ClassOf<T>());
  }

  // Runs Lua source under chunkName and returns every result; throws LuaException.
  std::vector<LuaRef> DoString(std::string_view source, std::string_view chunkName = "chunk");
  // Runs a chunk given as bytes, Lua source or precompiled.
  std::vector<LuaRef> DoBuffer(std::span<const std::uint8_t> chunk, std::string_view chunkName);

  LuaTable Globals() const;

  // Releases the handles of objects that C++ destroyed, checking at most MaxCheckPerTick of
  // them. Returns how many were released.
  int Tick();
  void SetMaxCheckPerTick(int count) noexcept { maxCheckPerTick_ = count < 0 ? 0 : count; }
  int MaxCheckPerTick() const noexcept { return maxCheckPerTick_; }

  // The interpreter, for bindings written against the C API; throws once disposed.
  lua_State* State() const;
  std::size_t LiveReferenceCount() const;
  std::size_t LiveObjectCount() const;

 private:
  static int SearchLoaders(lua_State* state);
  std::vector<LuaRef> RunChunk(std::string_view chunk, std::string_view chunkName, const char* mode);

  std::shared_ptr<EnvState> env_;
  std::vector<Loader> loaders_;
  int maxCheckPerTick_ = kDefaultMaxCheckPerTick;
};

}  // namespace ashen::lua
