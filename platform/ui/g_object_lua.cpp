// The Lua surface every UI object shares: its name, place, size and visibility. A disposed
// object keeps answering, with isDisposed true; the UI package runtime decides when it goes.
#include "platform/lua/class_binding.h"
#include "platform/ui/g_object.h"

namespace ashen::ui {

const lua::ClassInfo& LuaClassOf(const GObject*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&GObject::name>("name"),
      lua::Property<&GObject::x>("x"),
      lua::Property<&GObject::y>("y"),
      lua::Property<&GObject::width>("width"),
      lua::Property<&GObject::height>("height"),
      lua::Property<&GObject::visible, &GObject::SetVisible>("visible"),
      lua::Property<&GObject::isDisposed>("isDisposed"),
  };
  static constexpr lua::ClassInfo kClass{"GObject", kMembers};
  return kClass;
}

}  // namespace ashen::ui
