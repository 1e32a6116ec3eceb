// What the gate asks of the client after an update check.
#pragma once

#include <cstdint>

namespace ashen {

enum class UpdateType : std::int32_t {
  NoUpdate = 0,      // the content is current
  ForceUpdate = 1,   // the application package must be replaced from the store
  PreHotUpdate = 2,  // pre-download a coming version into the side folder, or install it if complete
  HotUpdate = 3      // download the changed files now, install them, then enter the game
};

}  // namespace ashen
