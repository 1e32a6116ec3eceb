// The engine types the scripts are handed (scene objects, components, routines), as one list of
// classes for every Lua environment of the client.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen::engine {

lua::ClassList EngineLuaClasses();

}  // namespace ashen::engine
