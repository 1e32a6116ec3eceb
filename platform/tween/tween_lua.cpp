// The Lua surface of the tweening library: tweens as weak handles (nil-equivalent once the
// manager has dropped them) with their chainable settings and callbacks, and Client.Tweens to
// make them. A Lua callback that raises is logged and the tween goes on.
#include <cstddef>
#include <functional>
#include <optional>

#include "platform/engine/game_object.h"
#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"
#include "platform/tween/tween.h"
#include "platform/tween/tweens.h"

namespace ashen::tween {
namespace {

// Default arguments don't carry over into a function pointer, so an optional stands in for them:
// left out, it means a kill without completion.
void Kill(Tween& tween, std::optional<bool> complete) { tween.Kill(complete.value_or(false)); }

Tween& SetLoops(Tween& tween, int loops, std::optional<LoopType> type) {
  return tween.SetLoops(loops, type.value_or(LoopType::Restart));
}

// Only stores the two functions; the getter is first called when the tween starts, after any
// delay. The lambda fits a setter taking a float by value to the one To expects, by const
// reference.
Tween* Float(std::function<float()> getter, std::function<void(float)> setter, float end, double duration) {
  return &To<float>(std::move(getter), [setter](const float& value) { setter(value); }, end, duration);
}

// The tween has the transform as its target, so it is killed when the transform is destroyed, and
// KillOf can find it.
Tween* MoveTo(engine::Transform& transform, glm::vec3 end, double duration) { return &Move(transform, end, duration); }
Tween* LocalMoveTo(engine::Transform& transform, glm::vec3 end, double duration) {
  return &LocalMove(transform, end, duration);
}
Tween* ScaleTo(engine::Transform& transform, glm::vec3 end, double duration) { return &Scale(transform, end, duration); }

std::size_t KillAll(std::optional<bool> complete) { return Tweens().KillAll(complete.value_or(false)); }
// Matches tweens by the transform's address and returns how many were killed. Tweens held by a
// sequence are passed over.
std::size_t KillOf(engine::Transform& transform, std::optional<bool> complete) {
  return KillTweensOf(&transform, complete.value_or(false));
}

}  // namespace

// The pointer parameter is never read; its type alone picks this overload. Kill and SetLoops are
// bound through the wrappers above, for their optional arguments. SetTarget isn't in the list, so
// scripts can't change which object a tween belongs to.
const lua::ClassInfo& LuaClassOf(const Tween*) {
  static constexpr lua::Member kMembers[] = {
      lua::Method<&Kill>("Kill"),
      lua::Method<&Tween::Complete>("Complete"),
      lua::Method<&Tween::Pause>("Pause"),
      lua::Method<&Tween::Play>("Play"),
      lua::Method<&Tween::IsActive>("IsActive"),
      lua::Method<&Tween::IsPlaying>("IsPlaying"),
      lua::Method<&Tween::IsComplete>("IsComplete"),
      lua::Method<&Tween::Elapsed>("Elapsed"),
      lua::Method<&Tween::Duration>("Duration"),
      lua::Method<&Tween::SetDelay>("SetDelay"),
      lua::Method<&Tween::SetEase>("SetEase"),
      lua::Method<&SetLoops>("SetLoops"),
      lua::Method<&Tween::SetRelative>("SetRelative"),
      lua::Method<&Tween::SetUpdate>("SetUpdate"),
      lua::Method<&Tween::OnUpdate>("OnUpdate"),
      lua::Method<&Tween::OnComplete>("OnComplete"),
      lua::Method<&Tween::OnKill>("OnKill"),
  };
  static constexpr lua::ClassInfo kClass{"Tween", kMembers};
  return kClass;
}

// The Lua names differ from some wrappers' names for a reason: a wrapper named Move in the unnamed
// namespace would hide the library's Move and find itself instead.
const lua::ClassInfo& LuaClassOf(const TweenFunctions*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&Float>("Float"),       lua::Function<&MoveTo>("Move"),
      lua::Function<&LocalMoveTo>("LocalMove"), lua::Function<&ScaleTo>("Scale"),
      lua::Function<&KillAll>("KillAll"),   lua::Function<&KillOf>("KillTweensOf"),
  };
  static constexpr lua::ClassInfo kClass{"Tweens", kMembers};
  return kClass;
}

}  // namespace ashen::tween
