// The timeline subsystem's classes that Lua reaches as Client.<Name>.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen {

lua::ClassList TimelineLuaClasses();

// Client.PathEnum: the effect folders by name.
const lua::ClassInfo& PathEnumLuaValues();

}  // namespace ashen
