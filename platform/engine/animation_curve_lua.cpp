// Client.AnimationCurve: curves made in scripts (Linear, EaseInOut, Constant) and
// curve:Evaluate(t) on any curve a component hands out.
#include "platform/engine/animation_curve.h"

#include "platform/lua/class_binding.h"

namespace ashen::engine {

const lua::ClassInfo& LuaClassOf(const AnimationCurve*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&AnimationCurve::Linear>("Linear"),
      lua::Function<&AnimationCurve::EaseInOut>("EaseInOut"),
      lua::Function<&AnimationCurve::Constant>("Constant"),
      lua::Method<&AnimationCurve::Evaluate>("Evaluate"),
      lua::Property<&AnimationCurve::length>("length"),
  };
  static constexpr lua::ClassInfo kClass{"AnimationCurve", kMembers};
  return kClass;
}

}  // namespace ashen::engine
