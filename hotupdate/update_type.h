// What the gate asks of the client after an update check.
#pragma once

#include <cstdint>

#include "platform/lua/class_info.h"

namespace ashen {

enum class UpdateType : std::int32_t {
  NoUpdate = 0,      // the content is current
  ForceUpdate = 1,   // the application package must be replaced from the store
  PreHotUpdate = 2,  // pre-download a coming version into the side folder, or install it if complete
  HotUpdate = 3      // download the changed files now, install them, then enter the game
};

// Client.UpdateType: the values by name, as the numbers the update type crosses to Lua as. A
// table of names rather than a class surface, since the values themselves are plain integers.
const lua::ClassInfo& UpdateTypeLuaValues();

}  // namespace ashen
