// FUIUtils: the UI utilities the game's scripts call. Quitting lives here because a game quits
// from a button of its UI.
#pragma once

#include <functional>
#include <string>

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
  // Texts that ask for the font `oldname` draw with the font asset `newname` from now on.
  static void ReplaceFont(const std::string& oldname, const std::string& newname);
};

// The Lua surface of FUIUtils (fui_utils_lua.cpp).
const lua::ClassInfo& LuaClassOf(const FUIUtils*);

}  // namespace ashen
