/*
 * Lists the UI classes that are offered to Lua, as one table of class functions.
 */
#include "ui/ui_lua_classes.h"

#include "platform/lua/stack.h"
#include "ui/emoji_mgr.h"
#include "ui/fui_controller.h"
#include "ui/fui_package_mgr.h"
#include "ui/fui_sprite_mgr.h"
#include "ui/fui_utils.h"
#include "ui/g_text_field_ext.h"

namespace ashen {

// The table is static, so the returned list can refer to it after the call. A class left out here
// is missing from the list callers get.
lua::ClassList UiLuaClasses() {
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<FUIUtils>,
      &lua::ClassOf<FUIPackageMgr>,
      &lua::ClassOf<FUIController>,
      &lua::ClassOf<FUISpriteMgr>,
      &lua::ClassOf<EmojiMgr>,
      &lua::ClassOf<GTextFieldExt>,
      &lua::ClassOf<GButtonExt>,
      &lua::ClassOf<GLableExt>,
  };
  return kClasses;
}

}  // namespace ashen
