// Util's door into Lua modules: kept apart from the rest of Util, which never touches Lua.
#include "resource/util.h"

#include <utility>

#include "app/debuger.h"
#include "lua/x_lua_mgr.h"
#include "platform/lua/lua_function.h"
#include "platform/lua/lua_table.h"

namespace ashen {

std::optional<std::vector<lua::LuaRef>> Util::CallMethod(std::string_view modulePath, std::string_view functionPath,
                                                          std::span<const lua::LuaRef> args) {
  lua::LuaRef found = XLuaMgr::Instance().CallScript(modulePath);
  Debuger::Assert(found.Type() == LUA_TTABLE, "{0} Script Must Return Lua Table with functions!", modulePath);
  std::string_view rest = functionPath;
  for (;;) {
    const std::size_t dot = rest.find('.');
    if (found.Type() != LUA_TTABLE) {
      return std::nullopt;
    }
    found = found.As<lua::LuaTable>().Get<lua::LuaRef>(rest.substr(0, dot));
    if (dot == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(dot + 1);
  }
  if (found.Type() != LUA_TFUNCTION) {
    return std::nullopt;
  }
  return found.As<lua::LuaFunction>().CallUnpacked(args);
}

}  // namespace ashen
