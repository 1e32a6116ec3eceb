// FUIUtils: the UI utilities the game's scripts call. Quitting lives here because a game quits
// from a button of its UI; the other utilities join as the UI controllers land.
#pragma once

#include <functional>

#include "platform/lua/class_info.h"

namespace ashen {

class FUIUtils {
 public:
  // Runs the client's quit path: the game service stops, an empty "quit" scene becomes active
  // and the process ends once the game's scene is unloaded. Without a quit path the call is
  // logged as an error and nothing happens.
  static void QuitGame();
  // app/ gives the quit path (it knows the game service).
  static void SetQuitPath(std::function<void()> quit);
};

// The Lua surface of FUIUtils (fui_utils_lua.cpp).
const lua::ClassInfo& LuaClassOf(const FUIUtils*);

}  // namespace ashen
