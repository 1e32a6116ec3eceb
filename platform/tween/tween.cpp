// The time line of one tween: delay, loops and completion, shared by tweeners and sequences.
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/engine/guarded_call.h"

namespace ashen::tween {
namespace {

// Calling an empty std::function throws, so a callback that was never set is skipped here.
void Fire(const std::function<void()>& callback) {
  if (callback) engine::RunGuarded(callback);
}

}  // namespace

Tween::Tween(double duration, bool increments) : duration_(std::max(0.0, duration)), increments_(increments) {}

Tween& Tween::SetDelay(double seconds) {
  if (!started_) delay_ = std::max(0.0, seconds);
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (!started_) ease_ = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (started_) return *this;
  // Only -1 means endless; 0 or -3 becomes 1, so the loop count is never zero.
  loops_ = loops == kInfiniteLoops ? loops : std::max(1, loops);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (!started_) relative_ = relative;
  return *this;
}

// Unlike the settings above, this one may change while the tween runs, as the manager reads the
// flag on each pass.
Tween& Tween::SetUpdate(bool timeScaleIndependent) {
  timeScaleIndependent_ = timeScaleIndependent;
  return *this;
}

Tween& Tween::SetTarget(std::weak_ptr<const void> target) {
  // The address is kept apart because an expired weak_ptr no longer yields it. A target already
  // gone gives null here, and the tween is killed on its first advance.
  targetAddress_ = target.lock().get();
  target_ = std::move(target);
  hasTarget_ = true;
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  onComplete = std::move(callback);
  return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
  onKill = std::move(callback);
  return *this;
}

double Tween::FullDuration() const {
  return loops_ == kInfiniteLoops ? std::numeric_limits<double>::infinity() : duration_ * loops_;
}

int Tween::CompletedLoops() const {
  if (duration_ <= 0) return complete_ ? loops_ : 0;
  const int passed = static_cast<int>(std::floor(position_ / duration_));
  return loops_ == kInfiniteLoops ? passed : std::min(passed, loops_);
}

void Tween::Complete() {
  if (killed_ || nested_) return;
  if (loops_ == kInfiniteLoops) {
    // With a duration of 2 at position 5, two loops have passed, so this goes to 6, shown as the
    // end of loop 2 rather than the start of loop 3.
    GoTo((CompletedLoops() + 1) * duration_, true);
  } else {
    GoTo(FullDuration());
  }
}

void Tween::Kill(bool complete) {
  if (killed_ || nested_) return;
  if (complete) {
    Complete();  // which ends in a kill
    return;
  }
  finishKill();
}

void Tween::finishKill() {
  if (killed_) return;
  // Set before the callbacks, so a Kill from inside onKill returns at once and onKill can't run
  // twice.
  killed_ = true;
  OnKilled();
  Fire(onKill);
}

bool Tween::targetGone() const { return hasTarget_ && target_.expired(); }

void Tween::Advance(double seconds) {
  if (killed_) return;
  // Paused or waiting, a tween still dies with its target.
  if (targetGone()) {
    finishKill();
    return;
  }
  if (paused_) return;
  if (delayElapsed_ < delay_) {
    delayElapsed_ += seconds;
    if (delayElapsed_ < delay_) return;
    // Time beyond the delay goes into the tween: a delay of 1 with 0.9 waited and a step of 0.25
    // leaves 0.15 to play.
    seconds = delayElapsed_ - delay_;
    delayElapsed_ = delay_;
  }
  GoTo(position_ + seconds);
}

void Tween::GoTo(double position, bool endOfLoop) {
  // Checked again because Complete and PlaceInSequence come here without passing through Advance.
  if (targetGone()) {
    if (!nested_) finishKill();
    return;
  }
  if (!started_) {
    started_ = true;
    Startup();
  }
  position_ = std::min(position, FullDuration());
  const bool ends = endOfLoop || position_ >= FullDuration();
  const Place place = placeNow(ends);
  Render(place.progress, place.loop);
  Fire(onUpdate);
  // A callback may have killed the tween; it then stays where it is.
  if (killed_) return;
  if (!ends) {
    // A sequence can move its tween back from the end; clearing this lets onComplete run at the
    // next arrival.
    complete_ = false;
    return;
  }
  if (!complete_) {
    complete_ = true;
    Fire(onComplete);
  }
  // A nested tween stays alive at its end, so that its sequence can place it again.
  if (!nested_) finishKill();
}

Tween::Place Tween::placeNow(bool atEnd) const {
  int loop = 0;
  double share = 1;
  if (duration_ > 0) {
    // With a duration of 2 and 3 loops, position 6 gives loop 3 at share 0, which the step below
    // turns into loop 2 at 1.
    loop = static_cast<int>(std::floor(position_ / duration_));
    share = position_ / duration_ - loop;
    // The end of a loop is shown as that loop at 1, not as the next one at 0.
    if (atEnd && loop > 0 && share <= 0) {
      --loop;
      share = 1;
    }
  } else if (loops_ != kInfiniteLoops) {
    loop = loops_ - 1;
  }
  const bool backwards = loopType_ == LoopType::Yoyo && loop % 2 == 1;
  // The share is mirrored before easing, so a yoyo's way back retraces the same curve: 0.25 back
  // shows what 0.75 forward did.
  const double eased = EaseValue(ease_, backwards ? 1 - share : share);
  return Place{loop, loopType_ == LoopType::Incremental && increments_ ? loop + eased : eased};
}

void Tween::PlaceInSequence(double position) {
  if (killed_) return;
  if (position < 0) {
    if (!started_) return;
    // A tween of no length looks the same before and after its place; rewound, it runs again.
    if (FullDuration() <= 0) {
      // Placed at 0 later, the tween has the same position but a differing complete_, so the check
      // below lets it through to GoTo.
      complete_ = false;
      return;
    }
  }
  const double placed = std::clamp(position, 0.0, FullDuration());
  const bool unchanged = started_ && placed == position_ && complete_ == (placed >= FullDuration());
  if (!unchanged) GoTo(placed);
}

}  // namespace ashen::tween
