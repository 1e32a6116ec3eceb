// LuaEnv: creation, the module searcher of the framework's loaders, chunks, dispose with the
// report of live callables, and the periodic tick.
#include "platform/lua/lua_env.h"

#include <string>
#include <utility>

#include "platform/log/engine_log.h"
#include "platform/lua/call_boundary.h"
#include "platform/lua/class_registry.h"
#include "platform/lua/env_state.h"
#include "platform/lua/stack_guard.h"

namespace ashen::lua {
namespace {

// Game scripts come only from the framework's loaders (bundles) and the built-in modules in
// package.preload. The standard file and native-library searchers would load whatever `?.lua` or
// `?.so` sits in the working directory or the system's Lua folders; a native library would also
// run against a second copy of Lua, since the player links its own. So the list is preload, then
// the loaders, and nothing else.
constexpr lua_Integer kPreloadSearcherPosition = 1;
constexpr lua_Integer kLoaderSearcherPosition = 2;

void SetSearchers(lua_State* state, lua_CFunction searcher, void* context) {
  StackGuard guard(state);
  lua_getglobal(state, "package");
  lua_getfield(state, -1, "searchers");
  for (auto position = static_cast<lua_Integer>(lua_rawlen(state, -1)); position > kPreloadSearcherPosition;
       --position) {
    lua_pushnil(state);
    lua_rawseti(state, -2, position);
  }
  lua_pushlightuserdata(state, context);
  lua_pushcclosure(state, searcher, 1);
  lua_rawseti(state, -2, kLoaderSearcherPosition);
  lua_pop(state, 1);
  for (const char* searchPath : {"path", "cpath"}) {
    lua_pushliteral(state, "");
    lua_setfield(state, -2, searchPath);
  }
  lua_pop(state, 1);
}

// The dotted path of string keys under which the table at index holds the function at
// function, searching depth levels deep, or "".
std::string FindPath(lua_State* state, int table, int function, int depth) {
  std::string found;
  lua_pushnil(state);
  while (lua_next(state, table) != 0) {
    if (lua_type(state, -2) == LUA_TSTRING) {
      if (lua_rawequal(state, -1, function) != 0) {
        found = lua_tostring(state, -2);
      } else if (depth > 1 && lua_istable(state, -1)) {
        const std::string inner = FindPath(state, lua_gettop(state), function, depth - 1);
        if (!inner.empty()) {
          found = std::string(lua_tostring(state, -2)) + "." + inner;
        }
      }
    }
    lua_pop(state, 1);
    if (!found.empty()) {
      lua_pop(state, 1);  // the key lua_next would have taken
      break;
    }
  }
  return found;
}

// A global name for the function at index: a global or a field of a global table, else a
// field of a loaded module, as "module.field".
std::string FindGlobalName(lua_State* state, int function) {
  StackGuard guard(state);
  lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  // Plain globals first, so that OnUpdate is not found as _G.OnUpdate.
  std::string name = FindPath(state, lua_gettop(state), function, 1);
  if (name.empty()) {
    name = FindPath(state, lua_gettop(state), function, 2);
  }
  lua_pop(state, 1);
  if (name.empty()) {
    luaL_getsubtable(state, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    name = FindPath(state, lua_gettop(state), function, 2);
    lua_pop(state, 1);
  }
  return name;
}

std::string DescribeFunction(lua_State* state, int function) {
  lua_Debug info{};
  lua_pushvalue(state, function);
  lua_getinfo(state, ">S", &info);
  std::string where = info.what[0] == 'C' ? std::string("[C]")
                                          : std::string(info.short_src) + ":" + std::to_string(info.linedefined);
  const std::string name = FindGlobalName(state, function);
  return name.empty() ? "function (" + where + ")" : "function '" + name + "' (" + where + ")";
}

}  // namespace

LuaEnv::LuaEnv() {
  lua_State* state = luaL_newstate();
  if (state == nullptr) {
    throw LuaException("cannot create a Lua state: out of memory");
  }
  env_ = std::make_shared<EnvState>(state);
  luaL_openlibs(state);
  env_->Objects().Open(state);
  ClassRegistry::OpenClient(state);
  SetSearchers(state, &LuaEnv::SearchLoaders, this);
}

LuaEnv::~LuaEnv() {
  if (env_->IsOpen()) {
    env_->Close();
  }
}

bool LuaEnv::IsDisposed() const noexcept { return !env_->IsOpen(); }

bool LuaEnv::Dispose() {
  if (!env_->IsOpen()) {
    return true;
  }
  if (!LiveCallables().empty()) {
    return false;
  }
  env_->Close();
  return true;
}

std::vector<std::string> LuaEnv::LiveCallables() const {
  std::vector<std::string> callables;
  if (!env_->IsOpen()) {
    return callables;
  }
  lua_State* state = env_->RawState();
  StackGuard guard(state);
  for (const int ref : env_->LiveRefs()) {
    if (lua_rawgeti(state, LUA_REGISTRYINDEX, ref) == LUA_TFUNCTION) {
      callables.push_back(DescribeFunction(state, lua_gettop(state)));
    }
    lua_pop(state, 1);
  }
  return callables;
}

void LuaEnv::LogLiveCallables() const {
  const std::vector<std::string> callables = LiveCallables();
  std::string text = "LuaEnv cannot be disposed: " + std::to_string(callables.size()) +
                     " Lua function(s) still referenced from C++";
  for (const std::string& callable : callables) {
    text += "\n\t" + callable;
  }
  log::EngineLog::Write(log::LogKind::Error, text);
}

void LuaEnv::AddLoader(Loader loader) { loaders_.push_back(std::move(loader)); }

void LuaEnv::RegisterBuiltin(std::string_view name, lua_CFunction opener) {
  lua_State* state = State();
  StackGuard guard(state);
  luaL_getsubtable(state, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
  lua_pushlstring(state, name.data(), name.size());
  lua_pushcfunction(state, opener);
  lua_rawset(state, -3);
  lua_pop(state, 1);
}

void LuaEnv::RegisterClass(const ClassInfo& type) { ClassRegistry::Register(State(), type); }

std::vector<LuaRef> LuaEnv::DoString(std::string_view source, std::string_view chunkName) {
  return RunChunk(source, chunkName, "t");
}

std::vector<LuaRef> LuaEnv::DoBuffer(std::span<const std::uint8_t> chunk, std::string_view chunkName) {
  const std::string_view bytes(reinterpret_cast<const char*>(chunk.data()), chunk.size());
  return RunChunk(bytes, chunkName, "bt");
}

std::vector<LuaRef> LuaEnv::RunChunk(std::string_view chunk, std::string_view chunkName, const char* mode) {
  lua_State* state = State();
  StackGuard guard(state);
  TopRestorer restore(state);
  const int handler = restore.Top() + 1;
  lua_pushcfunction(state, MessageHandler);
  const std::string name(chunkName);
  if (luaL_loadbufferx(state, chunk.data(), chunk.size(), name.c_str(), mode) != LUA_OK ||
      lua_pcall(state, 0, LUA_MULTRET, handler) != LUA_OK) {
    throw env_->TakeError(state);
  }
  std::vector<LuaRef> results;
  for (int index = handler + 1; index <= lua_gettop(state); ++index) {
    results.emplace_back(state, index);
  }
  return results;
}

LuaTable LuaEnv::Globals() const {
  lua_State* state = State();
  StackGuard guard(state);
  lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  LuaTable globals(state, -1);
  lua_pop(state, 1);
  return globals;
}

int LuaEnv::Tick() {
  lua_State* state = State();
  StackGuard guard(state);
  return env_->Objects().Tick(state, maxCheckPerTick_);
}

lua_State* LuaEnv::State() const { return env_->Open(); }

std::size_t LuaEnv::LiveReferenceCount() const { return env_->LiveRefs().size(); }

std::size_t LuaEnv::LiveObjectCount() const { return env_->Objects().LiveCount(); }

// package.searchers entry: asks each loader in turn; upvalue 1 is the LuaEnv.
int LuaEnv::SearchLoaders(lua_State* state) {
  return RunAtBoundary(state, [state] {
    const auto& env = *static_cast<const LuaEnv*>(lua_touserdata(state, lua_upvalueindex(1)));
    const std::string requested = luaL_checkstring(state, 1);
    // By index: a loader may add loaders while it runs.
    for (std::size_t position = 0; position < env.loaders_.size(); ++position) {
      std::string moduleName = requested;
      const std::optional<std::vector<std::uint8_t>> chunk = env.loaders_[position](moduleName);
      if (!chunk) {
        continue;
      }
      const std::string chunkName = "@" + moduleName;
      if (luaL_loadbufferx(state, reinterpret_cast<const char*>(chunk->data()), chunk->size(),
                           chunkName.c_str(), "bt") != LUA_OK) {
        return luaL_error(state, "error loading module '%s':\n\t%s", requested.c_str(), lua_tostring(state, -1));
      }
      lua_pushstring(state, moduleName.c_str());
      return 2;
    }
    lua_pushfstring(state, "no module '%s' in the framework's loaders", requested.c_str());
    return 1;
  });
}

}  // namespace ashen::lua
