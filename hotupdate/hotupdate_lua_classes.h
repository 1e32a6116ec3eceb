// The hot update's classes that Lua reaches as Client.<Name>: the gate configuration, the
// versions, the update check and its downloads, and the loading screen.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen {

lua::ClassList HotUpdateLuaClasses();

}  // namespace ashen
