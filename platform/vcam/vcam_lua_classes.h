// The virtual-camera package's classes for the client's Lua environment.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen::vcam {

lua::ClassList VcamLuaClasses();

}  // namespace ashen::vcam
