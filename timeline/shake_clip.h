// ShakeClip and its ShakeBehaviour: a position shake of the target for the clip's length. When
// the clip pauses or ends the shake ends and the target is set down at the fixed camera height,
// x and z kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "platform/engine/game_object.h"
#include "platform/timeline/clip_behaviour.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace ashen {

class ShakeBehaviour final : public timeline::ClipBehaviour {
 public:
  // Where the shaken placement is set down in height when the clip stops.
  static constexpr float kRestHeight = 35.0f;

  std::weak_ptr<const engine::Transform> trans;
  glm::vec3 strength{0.0f};
  std::int32_t vibrato = 0;
  tween::Ease ease = tween::Ease::OutQuad;

  void OnBehaviourPlay(const timeline::ClipFrame& frame) override;
  void OnBehaviourPause(const timeline::ClipFrame& frame) override;

 private:
  engine::Transform* liveTransform() const;
  // The running shake: completed when the clip stops, so that its last step cannot lift the
  // target back up after it has been set down.
  std::weak_ptr<tween::Tween> shake_;
};

class ShakeClip final : public timeline::ClipAsset {
 public:
  explicit ShakeClip(const timeline::TimelineClip& clip);

  // The name of the target's reference on the director.
  std::string target;
  glm::vec3 strength{0.0f};
  std::int32_t vibrato = 0;
  tween::Ease ease = tween::Ease::OutQuad;

  std::unique_ptr<timeline::ClipBehaviour> CreatePlayable(timeline::PlayableDirector& resolver) override;
};

}  // namespace ashen
