/*
 * Turns a model and a time into world transforms and slot colours. Apply lays sampled key values
 * over the setup pose, and UpdateWorldTransforms then chains the local transforms from parent to
 * child. Apply leaves bones and slots without timelines as they are, so a caller goes through
 * SetToSetupPose, Apply and UpdateWorldTransforms for each new time.
 */
#include "platform/skeleton/skeleton_pose.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/trigonometric.hpp>

namespace ashen::skeleton {
namespace {

// The value of a key track at `time`: held before the first key and after the last, linear between.
template <typename Value>
Value Sample(const std::vector<Key<Value>>& keys, float time, Value none) {
  if (keys.empty()) return none;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The time now lies strictly between the first and last key, so next is neither begin nor end
  // and previous exists. Keys (0, 0) and (1, 90) at time 0.25 give along 0.25 and the value 22.5.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Key<Value>& key) { return t < key.time; });
  const auto previous = next - 1;
  const float span = next->time - previous->time;
  const float along = span > 0 ? (time - previous->time) / span : 1.0f;
  return glm::mix(previous->value, next->value, along);
}

float TimeIn(const Animation& animation, float time, bool loop) {
  // A zero duration would make fmod return NaN.
  if (animation.duration <= 0) return 0;
  if (loop) {
    // fmod keeps the sign of the time: with duration 2, time 5 gives 1, while -0.5 stays -0.5 and
    // becomes 1.5 below. A time equal to the duration wraps to 0.
    const float wrapped = std::fmod(time, animation.duration);
    return wrapped < 0 ? wrapped + animation.duration : wrapped;
  }
  return std::clamp(time, 0.0f, animation.duration);
}

}  // namespace

Affine2 Affine2::operator*(const Affine2& local) const {
  return {a * local.a + b * local.c, a * local.b + b * local.d, c * local.a + d * local.c,
          c * local.b + d * local.d, a * local.tx + b * local.ty + tx, c * local.tx + d * local.ty + ty};
}

Affine2 Affine2::Compose(glm::vec2 position, float rotation, glm::vec2 scale) {
  const float radians = glm::radians(rotation);
  const float cosine = std::cos(radians);
  const float sine = std::sin(radians);
  return {cosine * scale.x, -sine * scale.y, sine * scale.x, cosine * scale.y, position.x, position.y};
}

// model_ is declared before the vectors, so it is already set when their sizes are read through
// it; the pointer must not be null.
SkeletonPose::SkeletonPose(std::shared_ptr<const SkeletonModel> model)
    : model_(std::move(model)), bones_(model_->bones.size()), world_(model_->bones.size()),
      slotColors_(model_->slots.size()) {
  SetToSetupPose();
  UpdateWorldTransforms();
}

void SkeletonPose::SetToSetupPose() {
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    const BoneSetup& setup = model_->bones[i];
    bones_[i] = {setup.position, setup.rotation, setup.scale};
  }
  for (std::size_t i = 0; i < slotColors_.size(); ++i) slotColors_[i] = model_->slots[i].color;
}

void SkeletonPose::Apply(const Animation& animation, float time, bool loop) {
  const float at = TimeIn(animation, time, loop);
  for (const BoneTimeline& timeline : animation.bones) {
    const BoneSetup& setup = model_->bones[static_cast<std::size_t>(timeline.bone)];
    BonePose& bone = bones_[static_cast<std::size_t>(timeline.bone)];
    bone.rotation = setup.rotation + Sample(timeline.rotate, at, 0.0f);
    bone.position = setup.position + Sample(timeline.translate, at, glm::vec2(0.0f));
    bone.scale = setup.scale * Sample(timeline.scale, at, glm::vec2(1.0f));
  }
  for (const SlotTimeline& timeline : animation.slots) {
    glm::vec4& color = slotColors_[static_cast<std::size_t>(timeline.slot)];
    // The present colour is passed as the value for an empty track, which leaves it alone; a track
    // with keys replaces it.
    color = Sample(timeline.color, at, color);
  }
}

void SkeletonPose::UpdateWorldTransforms() {
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    const BonePose& bone = bones_[i];
    const Affine2 local = Affine2::Compose(bone.position, bone.rotation, bone.scale);
    const int parent = model_->bones[i].parent;
    // Bones are stored parents first, so the parent's entry already holds this pass's value.
    world_[i] = parent < 0 ? local : world_[static_cast<std::size_t>(parent)] * local;
  }
}

}  // namespace ashen::skeleton
