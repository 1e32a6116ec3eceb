// The map's picking, screen-blur and scene-utility classes that Lua reaches as Client.<Name>.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen {

lua::ClassList CameraSceneLuaClasses();

}  // namespace ashen
