// Advancing, killing and dropping the tweens of one engine.
#include "platform/tween/tween_manager.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/guarded_call.h"

namespace ashen::tween {

TweenManager& Tweens() { return engine::Engine::Current().tweens(); }

void TweenManager::Advance(double deltaTime, double unscaledDeltaTime) {
  if (!enabled_) return;
  advancing_ = true;
  // Tweens made by callbacks during the pass wait for the next one.
  const std::size_t count = tweens_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Held by value: a callback may add tweens and move the list.
    const std::shared_ptr<Tween> tween = tweens_[i];
    if (tween->nested_) continue;
    const double seconds = tween->timeScaleIndependent_ ? unscaledDeltaTime : deltaTime;
    engine::RunGuarded([&] { tween->Advance(seconds); });
  }
  advancing_ = false;
  dropFinished();
}

template <typename Choose>
std::size_t TweenManager::killWhere(Choose choose, bool complete) {
  std::size_t killed = 0;
  // Held by value: onKill may make tweens.
  const std::vector<std::shared_ptr<Tween>> tweens = tweens_;
  for (const auto& tween : tweens) {
    if (tween->killed_ || tween->nested_ || !choose(*tween)) continue;
    engine::RunGuarded([&] { tween->Kill(complete); });
    ++killed;
  }
  if (!advancing_) dropFinished();
  return killed;
}

std::size_t TweenManager::KillAll(bool complete) {
  return killWhere([](const Tween&) { return true; }, complete);
}

std::size_t TweenManager::KillTweensOf(const void* target, bool complete) {
  return killWhere([target](const Tween& tween) { return target != nullptr && tween.target() == target; }, complete);
}

std::size_t TweenManager::ActiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& tween) { return !tween->killed_ && !tween->nested_; }));
}

// Tweens placed in sequences are held by their sequences from then on.
void TweenManager::dropFinished() {
  std::erase_if(tweens_, [](const auto& tween) { return tween->killed_ || tween->nested_; });
}

}  // namespace ashen::tween
