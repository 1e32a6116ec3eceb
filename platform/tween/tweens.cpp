// The tweens of placements and colours, built on To.
#include "platform/tween/tweens.h"

#include "platform/engine/game_object.h"

namespace ashen::tween {
namespace {

// A tween of a placement's value, owned by the placement.
template <typename T, typename Get, typename Set>
Tweener<T>& TransformTween(engine::Transform& transform, Get get, Set set, T end, double duration) {
  // The lambdas outlive this call and hold only a plain pointer, which doesn't keep the placement
  // alive. They depend on the target set below, which the tween checks before it calls either.
  engine::Transform* const placement = &transform;
  Tweener<T>& tween = To<T>([placement, get] { return get(*placement); },
                            [placement, set](const T& value) { set(*placement, value); }, end, duration);
  // Needs a transform already owned by a shared_ptr: otherwise the weak pointer is empty, which
  // counts as a destroyed target.
  tween.SetTarget(transform.weak_from_this());
  return tween;
}

}  // namespace

// Tweens the alpha alone. The colour is read afresh on each step, so red, green or blue changed by
// other code meanwhile is kept. No target is set here; a caller whose functions refer to an object
// that may go away must call SetTarget.
Tweener<float>& Fade(Tweener<glm::vec4>::Getter getter, Tweener<glm::vec4>::Setter setter, float alpha,
                     double duration) {
  return To<float>([getter] { return getter().a; },
                   [getter, setter](const float& value) {
                     glm::vec4 colour = getter();
                     colour.a = value;
                     setter(colour);
                   },
                   alpha, duration);
}

Tweener<glm::vec3>& Move(engine::Transform& transform, glm::vec3 worldEnd, double duration) {
  return TransformTween(
      transform, [](const engine::Transform& t) { return t.position(); },
      [](engine::Transform& t, const glm::vec3& value) { t.SetPosition(value); }, worldEnd, duration);
}

Tweener<glm::vec3>& LocalMove(engine::Transform& transform, glm::vec3 end, double duration) {
  return TransformTween(
      transform, [](const engine::Transform& t) { return t.localPosition; },
      [](engine::Transform& t, const glm::vec3& value) { t.localPosition = value; }, end, duration);
}

// Turns along the shortest arc: an end 270 degrees away is reached by turning 90 degrees the other
// way.
Tweener<glm::quat>& LocalRotate(engine::Transform& transform, glm::quat end, double duration) {
  return TransformTween(
      transform, [](const engine::Transform& t) { return t.localRotation; },
      [](engine::Transform& t, const glm::quat& value) { t.localRotation = value; }, end, duration);
}

// With SetRelative, the end is added, not multiplied: a scale of 2 with an end of 1.5 grows to
// 3.5.
Tweener<glm::vec3>& Scale(engine::Transform& transform, glm::vec3 end, double duration) {
  return TransformTween(
      transform, [](const engine::Transform& t) { return t.localScale; },
      [](engine::Transform& t, const glm::vec3& value) { t.localScale = value; }, end, duration);
}

// The manager's list holds the sequence, so the reference stays valid after this returns, until
// the manager drops it.
Sequence& NewSequence() { return Tweens().Add(std::make_shared<Sequence>()); }

// A null target matches nothing and returns 0, so tweens without a target aren't caught.
std::size_t KillTweensOf(const void* target, bool complete) { return Tweens().KillTweensOf(target, complete); }

}  // namespace ashen::tween
