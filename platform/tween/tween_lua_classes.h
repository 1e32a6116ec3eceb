// The tweening library's classes for the client's Lua environment.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen::tween {

lua::ClassList TweenLuaClasses();

}  // namespace ashen::tween
