// The classes of every Lua environment of the client: each layer's list, joined in the order the
// client registers them. Lua can see that order (it is the order pairs(Client) walks), so a new
// list goes where its classes should come, never into the middle of another's.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen {

lua::ClassList ClientLuaClasses();

}  // namespace ashen
