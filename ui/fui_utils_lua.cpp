/*
 * Offers quitting and font replacement to scripts; the quit path itself can be set only from C++.
 */
#include "platform/lua/class_binding.h"
#include "ui/fui_utils.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const FUIUtils*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&FUIUtils::QuitGame>("QuitGame"),
      lua::Function<&FUIUtils::ReplaceFont>("ReplaceFont"),
  };
  static constexpr lua::ClassInfo kClass{"FUIUtils", kMembers};
  return kClass;
}

}  // namespace ashen
