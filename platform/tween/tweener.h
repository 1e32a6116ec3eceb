// Tweener: a tween of one value, read through a getter when it starts and written through a
// setter on every step. Floats, 2-, 3- and 4-vectors (colours too) and rotations.
#pragma once

#include <functional>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/tween/tween.h"

namespace ashen::tween {

// How a value type moves: the change from one value to another, and a value moved on by a
// multiple of a change (beyond 1 for incremental loops, outside [0, 1] for overshooting eases).
template <typename T>
struct ValueMath {
  static T Change(const T& from, const T& to) { return to - from; }
  static T Offset(const T& from, const T& change, double times) {
    return from + change * static_cast<float>(times);
  }
};

// Rotations turn along the shortest arc; a change is the rotation that takes one to the other.
template <>
struct ValueMath<glm::quat> {
  static glm::quat Change(const glm::quat& from, const glm::quat& to) { return glm::inverse(from) * to; }
  static glm::quat Offset(const glm::quat& from, const glm::quat& change, double times) {
    const glm::quat identity(1, 0, 0, 0);
    return glm::normalize(from * glm::slerp(identity, change, static_cast<float>(times)));
  }
};

template <typename T>
class Tweener final : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  // With SetRelative, `end` is the change from the start value instead.
  Tweener(Getter getter, Setter setter, T end, double duration)
      : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

  const T& startValue() const { return start_; }
  const T& endValue() const { return end_; }

 private:
  void Startup() override {
    start_ = getter_();
    change_ = relative() ? end_ : ValueMath<T>::Change(start_, end_);
    end_ = ValueMath<T>::Offset(start_, change_, 1);
  }
  void Render(double progress, int /*loop*/) override { setter_(ValueMath<T>::Offset(start_, change_, progress)); }

  Getter getter_;
  Setter setter_;
  T start_{};
  T end_;
  T change_{};
};

}  // namespace ashen::tween
