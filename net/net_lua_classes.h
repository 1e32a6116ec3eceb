// The network layer's classes that Lua reaches as Client.<Name>: the network manager and the
// byte buffer of its messages.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen {

lua::ClassList NetLuaClasses();

}  // namespace ashen
