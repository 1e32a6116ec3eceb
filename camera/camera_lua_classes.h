// The map camera subsystem's classes for the client's Lua environment.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen {

lua::ClassList CameraLuaClasses();

}  // namespace ashen
