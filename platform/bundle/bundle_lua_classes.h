// The bundle type the scripts are handed (a loaded bundle file), as a list of classes for every
// Lua environment of the client.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen::bundle {

lua::ClassList BundleLuaClasses();

}  // namespace ashen::bundle
