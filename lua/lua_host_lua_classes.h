// The Lua host's own classes that Lua reaches as Client.<Name>: the runtime manager, the Lua
// behaviours on scene objects and the two event channels into Lua.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen {

lua::ClassList LuaHostLuaClasses();

}  // namespace ashen
