// Client.RendererVisibleChecker: whether the object's renderer is on screen.
#include "camera/renderer_visible_checker.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const RendererVisibleChecker*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&RendererVisibleChecker::visible>("visible"),
  };
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<RendererVisibleChecker, engine::Component>("RendererVisibleChecker", kMembers);
  return kClass;
}

}  // namespace ashen
