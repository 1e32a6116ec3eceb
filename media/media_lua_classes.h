// The media subsystem's classes that Lua reaches as Client.<Name>.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen {

lua::ClassList MediaLuaClasses();

}  // namespace ashen
