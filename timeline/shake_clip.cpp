/*
 * Runs a position tween on a target while its clip plays. ShakeClip reads the authored fields and
 * resolves the target by name on the director; the behaviour it creates starts the tween on play
 * and completes it on pause. Both references, to the target and to the tween, are weak, so either
 * may vanish first.
 */
#include "timeline/shake_clip.h"

#include "base/log.h"
#include "platform/timeline/playable_director.h"
#include "platform/tween/shake.h"
#include "timeline/clip_field_limits.h"

namespace ashen {
namespace {

// The upper bound for easeOf, which takes 0 up to this number as valid.
constexpr auto kLastEase = static_cast<std::int32_t>(tween::Ease::InOutBounce);

// An ease number from outside the table keeps the default.
tween::Ease easeOf(std::int32_t value) {
  return value >= 0 && value <= kLastEase ? static_cast<tween::Ease>(value) : tween::Ease::OutQuad;
}

}  // namespace

// Null when the transform is gone or its object is destroyed. The const is cast away because trans
// refers to a const transform, while shaking and SetPosition change it.
engine::Transform* ShakeBehaviour::liveTransform() const {
  const auto placement = trans.lock();
  return placement && !placement->gameObject().isDestroyed() ? const_cast<engine::Transform*>(placement.get()) : nullptr;
}

void ShakeBehaviour::OnBehaviourPlay(const timeline::ClipFrame& frame) {
  engine::Transform* shaken = liveTransform();
  if (shaken == nullptr) return;
  tween::Tween& shake = tween::ShakePosition(
      *shaken, frame.duration(),
      {.strength = strength, .vibrato = vibrato, .randomness = 0, .snapping = false, .fadeOut = false});
  shake.SetEase(ease);
  shake_ = shake.weak_from_this();
}

void ShakeBehaviour::OnBehaviourPause(const timeline::ClipFrame& /*frame*/) {
  // Comes before the target check, so the tween is ended even when the target is gone.
  if (const auto shake = shake_.lock()) shake->Kill(true);
  engine::Transform* shaken = liveTransform();
  if (shaken == nullptr) return;
  const glm::vec3 position = shaken->position();
  shaken->SetPosition({position.x, kRestHeight, position.z});
}

ShakeClip::ShakeClip(const timeline::TimelineClip& clip)
    : ClipAsset(clip.name),
      target(clip.fields.Text("target")),
      strength(clip.fields.Vector("strength")),
      vibrato(IntField(clip.fields, "vibrato")),
      ease(easeOf(IntField(clip.fields, "ease"))) {}

std::unique_ptr<timeline::ClipBehaviour> ShakeClip::CreatePlayable(timeline::PlayableDirector& resolver) {
  auto behaviour = std::make_unique<ShakeBehaviour>();
  if (engine::GameObject* object = resolver.ResolveObject(target)) {
    // Without a target trans stays empty and the behaviour is still created; its callbacks then
    // return early.
    behaviour->trans = object->transform().weak_from_this();
  } else {
    Log::Warning("ShakeClip {0}: nothing is bound to {1}; the clip shakes nothing", name(), target);
  }
  behaviour->strength = strength;
  behaviour->vibrato = vibrato;
  behaviour->ease = ease;
  return behaviour;
}

}  // namespace ashen
