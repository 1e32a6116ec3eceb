// The resource layer's classes that Lua reaches as Client.<Name>, as two lists: the tools
// (conversions, files, digests) and the managers of the content (paths, loads, bundles). The
// client registers the tools before the Lua host's classes and the managers after the hot
// update's, and Lua can see that order.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen {

lua::ClassList ResourceToolLuaClasses();
lua::ClassList ResourceLuaClasses();

}  // namespace ashen
