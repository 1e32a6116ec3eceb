// The SDK bridge's, telemetry's and device services' classes that Lua reaches as Client.<Name>.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen {

lua::ClassList SdkLuaClasses();

}  // namespace ashen
