// The touch-gesture package's classes for the client's Lua environment.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen::gesture {

lua::ClassList GestureLuaClasses();

}  // namespace ashen::gesture
