// One figure's pose over a shared skeleton model: each bone's local values, set from the setup pose
// and the animation at a time, and the world transforms they give, computed on the CPU.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/skeleton/skeleton_model.h"

namespace ashen::skeleton {

// A 2D affine transform: x' = a x + b y + tx, y' = c x + d y + ty.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  glm::vec2 Apply(glm::vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& local) const;
  // Translation, then rotation (degrees, counter-clockwise), then scale.
  static Affine2 Compose(glm::vec2 position, float rotation, glm::vec2 scale);
};

struct BonePose {
  glm::vec2 position{0.0f};
  float rotation = 0;
  glm::vec2 scale{1.0f};
};

class SkeletonPose {
 public:
  explicit SkeletonPose(std::shared_ptr<const SkeletonModel> model);

  const SkeletonModel& model() const { return *model_; }
  // Every bone and slot back to the setup pose.
  void SetToSetupPose();
  // Lays the animation at `time` (seconds; wrapped into its duration when looping, else held at
  // its ends) over the setup pose.
  void Apply(const Animation& animation, float time, bool loop);
  // The world transforms from the local values, parents first.
  void UpdateWorldTransforms();

  const std::vector<BonePose>& bones() const { return bones_; }
  const std::vector<Affine2>& world() const { return world_; }
  const std::vector<glm::vec4>& slotColors() const { return slotColors_; }

 private:
  std::shared_ptr<const SkeletonModel> model_;
  std::vector<BonePose> bones_;
  std::vector<Affine2> world_;
  std::vector<glm::vec4> slotColors_;
};

}  // namespace ashen::skeleton
