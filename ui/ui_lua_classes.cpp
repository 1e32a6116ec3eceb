#include "ui/ui_lua_classes.h"

#include "platform/lua/stack.h"
#include "ui/fui_controller.h"
#include "ui/fui_package_mgr.h"
#include "ui/fui_utils.h"

namespace ashen {

lua::ClassList UiLuaClasses() {
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<FUIUtils>,
      &lua::ClassOf<FUIPackageMgr>,
      &lua::ClassOf<FUIController>,
  };
  return kClasses;
}

}  // namespace ashen
