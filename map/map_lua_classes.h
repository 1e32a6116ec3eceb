// The map rendering classes scripts reach through Client.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen {

lua::ClassList MapLuaClasses();

}  // namespace ashen
