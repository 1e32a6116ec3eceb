#include "platform/tween/shake.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/tween/tween_manager.h"

namespace ashen::tween {
namespace {

// More points than this in one shake cannot be told apart at any frame rate.
constexpr int kMaxVibrato = 1000;

class Shaker final : public Tween {
 public:
  Shaker(engine::Transform& transform, double duration, const ShakeSettings& settings)
      : Tween(duration), transform_(&transform), settings_(settings) {
    settings_.vibrato = std::clamp(settings_.vibrato, 1, kMaxVibrato);
    settings_.randomness = std::clamp(settings_.randomness, 0.0f, 180.0f);
  }

 private:
  void Startup() override {
    origin_ = transform_->localPosition;
    const int count = settings_.vibrato;
    offsets_.assign(static_cast<std::size_t>(count) + 2, glm::vec3(0.0f));
    for (int k = 0; k < count; ++k) {
      const float side = k % 2 == 0 ? 1.0f : -1.0f;
      const float fade = settings_.fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(count) : 1.0f;
      glm::vec3 offset = settings_.strength * (side * fade);
      if (settings_.randomness > 0) {
        const float degrees = engine::Engine::Current().random().Range(-settings_.randomness, settings_.randomness);
        offset = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * offset;
      }
      offsets_[static_cast<std::size_t>(k) + 1] = offset;
    }
  }

  void Render(double progress, int /*loop*/) override {
    const double along = std::clamp(progress, 0.0, 1.0) * static_cast<double>(offsets_.size() - 1);
    const auto segment = std::min(static_cast<std::size_t>(along), offsets_.size() - 2);
    const auto share = static_cast<float>(along - static_cast<double>(segment));
    glm::vec3 position = origin_ + glm::mix(offsets_[segment], offsets_[segment + 1], share);
    if (settings_.snapping) position = glm::round(position);
    transform_->localPosition = position;
  }

  engine::Transform* transform_;
  ShakeSettings settings_;
  glm::vec3 origin_{0.0f};
  // The way out and back: 0, the points, 0.
  std::vector<glm::vec3> offsets_;
};

}  // namespace

Tween& ShakePosition(engine::Transform& transform, double duration, const ShakeSettings& settings) {
  Tween& shake = Tweens().Add(std::make_shared<Shaker>(transform, duration, settings));
  shake.SetTarget(transform.weak_from_this());
  return shake;
}

}  // namespace ashen::tween
