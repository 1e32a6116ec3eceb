// The names under which the game scripts require the bundled C modules.
#include "platform/lua/modules/bundled_modules.h"

#include "platform/lua/lua_env.h"

namespace ashen::lua {

void RegisterBundledModules(LuaEnv& env) {
  env.RegisterBuiltin("CJson", luaopen_cjson);
  env.RegisterBuiltin("lpeg", luaopen_lpeg);
}

}  // namespace ashen::lua
