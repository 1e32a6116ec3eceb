// The Lua surface of UI_Alert: the alert's package address, and the alert as a UI object.
#include "hotupdate/ui_alert.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const UI_Alert*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&UI_Alert::URL>("URL"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<UI_Alert, ui::GObject>("UI_Alert", kMembers);
  return kClass;
}

}  // namespace ashen
