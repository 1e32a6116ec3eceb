// The 2D physics types the scripts are handed (colliders, ray casts), as one list of classes for
// every Lua environment of the client.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen::physics2d {

lua::ClassList Physics2DLuaClasses();

}  // namespace ashen::physics2d
