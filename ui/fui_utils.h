// FUIUtils: the UI utilities the game's scripts call. Quitting lives here because a game quits
// from a button of its UI; the other utilities join as the UI controllers land.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen {

class FUIUtils {
 public:
  // Stops the game service, makes an empty "quit" scene active and ends the process once the
  // game's scene is unloaded.
  static void QuitGame();
};

// The Lua surface of FUIUtils (fui_utils_lua.cpp).
const lua::ClassInfo& LuaClassOf(const FUIUtils*);

}  // namespace ashen
