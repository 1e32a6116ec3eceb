// The tween manager: owns every running tween of one engine and advances them once per frame,
// after Update and the delayed calls and before the frame routines and LateUpdate, so that late
// steps (a camera copying a tweened lens) see this frame's values.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/tween/tween.h"

namespace ashen::tween {

class TweenManager {
 public:
  // Takes a new tween; it first moves in the next tween pass, by that frame's time.
  template <typename T>
  T& Add(std::shared_ptr<T> tween) {
    T& added = *tween;
    tweens_.push_back(std::move(tween));
    return added;
  }

  // Game time for most tweens, real time for those made independent of the time scale.
  void Advance(double deltaTime, double unscaledDeltaTime);

  // Kills every tween (completing each first, with `complete`); returns how many.
  std::size_t KillAll(bool complete = false);
  // Kills the tweens whose target is at `target`; returns how many.
  std::size_t KillTweensOf(const void* target, bool complete = false);
  // Tweens not yet killed, those in sequences not counted.
  std::size_t ActiveCount() const;

  // The runtime switch: while off, no tween moves.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

 private:
  template <typename Choose>
  std::size_t killWhere(Choose choose, bool complete);
  void dropFinished();

  std::vector<std::shared_ptr<Tween>> tweens_;
  bool enabled_ = true;
  bool advancing_ = false;
};

// The tween manager of the current engine.
TweenManager& Tweens();

}  // namespace ashen::tween
