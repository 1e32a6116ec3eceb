// Client.ScreenBlur: the dialog backdrop's fade settings and its capture.
#include "camera/screen_blur.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"
#include "platform/render/render_texture.h"

namespace ashen {

// The pointer only selects this overload by its type and is never read.
const lua::ClassInfo& LuaClassOf(const ScreenBlur*) {
  // DoColorTween reads fadeTime when it starts the tween, so a script sets it beforehand.
  // OnDestroy gives the _rt texture back, so scripts must not use it after that.
  static constexpr lua::Member kMembers[] = {
      lua::Property<&ScreenBlur::fadeTime>("fadeTime"),
      lua::Property<&ScreenBlur::isFade>("isFade"),
      lua::Property<&ScreenBlur::_rt>("_rt"),
      lua::Property<&ScreenBlur::endColor>("endColor"),
      lua::Method<&ScreenBlur::DoColorTween>("DoColorTween"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<ScreenBlur, engine::Component>("ScreenBlur", kMembers);
  return kClass;
}

}  // namespace ashen
