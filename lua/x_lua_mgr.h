// XLuaMgr: owns the one Lua environment of the process. It creates and disposes it, installs
// the module loader for the game's Lua sources, registers the built-in modules and the classes
// it was given (the client's list, from app/), runs scripts and modules on request, calls Lua's
// global "OnUpdate" each frame and runs the environment's periodic housekeeping. Main thread
// only, except IsMainThread.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/log.h"
#include "platform/codec/bytes.h"
#include "platform/lua/class_info.h"
#include "platform/lua/lua_env.h"
#include "platform/lua/lua_function.h"
#include "platform/lua/lua_ref.h"
#include "platform/lua/lua_table.h"

namespace ashen {

class XLuaMgr : public std::enable_shared_from_this<XLuaMgr> {
 public:
  // Where CustomLoader finds the source of a module: its bytes, or none when it has none.
  using LuaSource = std::function<std::optional<codec::Bytes>(const std::string& moduleName)>;

  // Seconds of game time between two housekeeping ticks.
  static constexpr double INTERVAL_GC_TIME = 0.1;
  // Destroyed objects whose handles one tick releases at most.
  static constexpr int kMaxCheckPerTick = 30;
  // The two modules served by loaders of their own, never by the game's sources: the binding
  // layer's utility module (a built-in of every environment) and the Lua debugger's core module
  // (registered by the debugger when one is attached).
  static constexpr std::string_view kUtilityModule = "Client.util";
  static constexpr std::string_view kDebuggerCoreModule = "debugger_core";

  static XLuaMgr& Instance();

  XLuaMgr(const XLuaMgr&) = delete;
  XLuaMgr& operator=(const XLuaMgr&) = delete;

  // The classes every environment made from now on registers, in this order; none until given.
  void SetClasses(lua::ClassList classes);
  void InitEnv();
  // Keeps the environment (and writes what holds it open) while Lua functions are referenced
  // or while Lua code is running, which must never see its environment closed under it.
  void DisposeEnv();
  // Disposes the environment, raising when that is refused, then creates a fresh one.
  static void ReCreate();
  // Whether Lua code of the environment is running: C++ was called from Lua.
  bool IsRunningLua() const;
  bool HasEnv() const { return luaEnv_ != nullptr; }
  // The environment; throws when there is none.
  lua::LuaEnv& Env() const;

  void SetMaxCheckPerTick(int count);
  // Reads the module through the current LuaSource; none lets the next loader try.
  static std::optional<codec::Bytes> CustomLoader(std::string& moduleName);
  // Replaces where module sources come from; an empty source restores the default, ResMgr
  // GetLuaFile (the text asset "LDt/<name>.bytes").
  static void SetLuaSource(LuaSource source);

  // Runs Lua source; an error is logged, never raised.
  void DoString(std::string_view source);
  // Prints message and the Lua call stack under it through Lua's print; nothing without an
  // environment. An error is logged, never raised.
  void PrintTraceback(std::string_view message);
  // Requires the module that the Lua expression moduleExpression names (e.g. "'Init'"). The
  // expression is evaluated on its own, without access to any global, so it can only compute
  // the name. Errors propagate.
  void DoFile(std::string_view moduleExpression);
  // require(path): its first result, or an array of all results when there are not one or two.
  lua::LuaRef CallScript(std::string_view path);
  lua::LuaRef Import(std::string_view path) { return CallScript(path); }
  // Runs the chunk; value is its one result, or the array of its results. Always true.
  bool ExecuteScript(std::string_view chunkName, codec::ByteView chunk, lua::LuaRef& value);
  lua::LuaRef ExecuteScript(std::string_view chunkName, codec::ByteView chunk);
  // The table the module's "New" makes for object, or none when it makes no table.
  lua::LuaTable CreateByNew(std::string_view path, const lua::LuaRef& object);
  template <typename T>
  lua::LuaTable CreateByNew(std::string_view path, const T& object) {
    return CreateByNew(path, ToLuaRef(object));
  }
  // Whether the in-app location holds the file.
  bool HasScript(const std::string& relativePath) const;
  static std::string GetScriptPath(std::string path) { return path; }
  // The global table for an empty name, else the global table's field of that name.
  lua::LuaTable GetLuaTable(std::string_view name) const;

  void LuaCall(std::string_view tableName, std::string_view functionName);
  template <typename... Args>
    requires(sizeof...(Args) >= 1 && sizeof...(Args) <= 3)
  void LuaCall(std::string_view tableName, std::string_view functionName, const Args&... args) {
    const lua::LuaTable table = GetLuaTable(tableName);
    if (!table) {
      Log::Error(std::string("luaTable not exist  ,").append(tableName));
      return;
    }
    if (const auto function = table.Get<std::optional<lua::LuaFunction>>(functionName)) {
      function->Call(args...);
    }
  }

  void OnUpdate();
  // Whether the calling thread is the one that created the environment.
  bool IsMainThread() const;

  // A value as a reference held in the current environment.
  template <typename T>
  lua::LuaRef ToLuaRef(const T& value) const {
    lua_State* state = Env().State();
    lua::Push(state, value);
    lua::LuaRef ref(state, -1);
    lua_pop(state, 1);
    return ref;
  }

 private:
  XLuaMgr();
  // The results of the fixed chunk "return require(...)" for path, named "chunk".
  std::vector<lua::LuaRef> RequireResults(const lua::LuaRef& path);
  lua::LuaRef ArrayOf(const std::vector<lua::LuaRef>& values) const;
  void RegisterModules();
  // Disposes the environment unless refused; a refusal is written to the log.
  bool TryDispose();

  std::unique_ptr<lua::LuaEnv> luaEnv_;
  lua::LuaFunction mainUpdate_;
  double lastGCTime_ = 0;
  std::atomic<std::thread::id> mainThreadId_{};
  LuaSource luaSource_;
  std::vector<lua::ClassOfFunction> classes_;
};

const lua::ClassInfo& LuaClassOf(const XLuaMgr*);

}  // namespace ashen
