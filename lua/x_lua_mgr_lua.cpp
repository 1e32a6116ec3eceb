// The Lua surface of XLuaMgr: every operation. Those that close the environment refuse while
// Lua runs (XLuaMgr::IsRunningLua); Lua restarts the client through Main's Restart, which
// rebuilds the environment after the calling script has returned.
#include "lua/x_lua_mgr.h"

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

// XLuaMgr.CustomLoader(name) gives the module's bytes (nil when the next loader should try) and
// the name, which the loader may rewrite, as the engine's module loaders are called.
std::optional<codec::Bytes> customLoader(std::string_view moduleName, std::string& loadedName) {
  loadedName = moduleName;
  return XLuaMgr::CustomLoader(loadedName);
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const XLuaMgr*) {
  using lua::LuaRef;
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&XLuaMgr::Instance>("Instance"),
      lua::StaticProperty<&XLuaMgr::INTERVAL_GC_TIME>("INTERVAL_GC_TIME"),
      lua::Function<&XLuaMgr::ReCreate>("ReCreate"),
      lua::Function<&XLuaMgr::GetScriptPath>("GetScriptPath"),
      lua::Method<&XLuaMgr::InitEnv>("InitEnv"),
      lua::Method<&XLuaMgr::DisposeEnv>("DisposeEnv"),
      lua::Method<&XLuaMgr::SetMaxCheckPerTick>("SetMaxCheckPerTick"),
      lua::Method<&XLuaMgr::DoString>("DoString"),
      lua::Method<&XLuaMgr::DoFile>("DoFile"),
      lua::Method<&XLuaMgr::CallScript>("CallScript"),
      lua::Method<&XLuaMgr::Import>("Import"),
      lua::Method<lua::Pick<bool(std::string_view, codec::ByteView, LuaRef&)>(&XLuaMgr::ExecuteScript)>("ExecuteScript"),
      lua::Method<lua::Pick<lua::LuaTable(std::string_view, const LuaRef&), XLuaMgr>(&XLuaMgr::CreateByNew)>("CreateByNew"),
      lua::Method<&XLuaMgr::HasScript>("HasScript"),
      lua::Method<&XLuaMgr::GetLuaTable>("GetLuaTable"),
      lua::Method<lua::Pick<void(std::string_view, std::string_view), XLuaMgr>(&XLuaMgr::LuaCall),
                  &XLuaMgr::LuaCall<LuaRef>, &XLuaMgr::LuaCall<LuaRef, LuaRef>,
                  &XLuaMgr::LuaCall<LuaRef, LuaRef, LuaRef>>("LuaCall"),
      lua::Method<&XLuaMgr::OnUpdate>("OnUpdate"),
      lua::Method<&XLuaMgr::IsMainThread>("IsMainThread"),
      lua::Function<&customLoader>("CustomLoader"),
  };
  static constexpr lua::ClassInfo kClass{"XLuaMgr", kMembers};
  return kClass;
}

}  // namespace ashen
