#include "platform/engine/time.h"

#include <algorithm>

namespace ashen::engine {

// A long frame (a breakpoint, a slow load) must not run hundreds of fixed steps at once.
constexpr double kMaximumFixedCatchUp = 1.0 / 3.0;

void TimeState::BeginFrame(double frameSeconds) {
  const double real = std::max(0.0, frameSeconds);
  ++frameCount_;
  unscaledDeltaTime_ = real;
  unscaledTime_ += real;
  deltaTime_ = real * timeScale_;
  time_ += deltaTime_;
  fixedAccumulator_ = std::min(fixedAccumulator_ + deltaTime_, kMaximumFixedCatchUp);
}

int TimeState::TakeFixedSteps() {
  if (fixedDeltaTime_ <= 0) return 0;
  int steps = 0;
  while (fixedAccumulator_ + 1e-12 >= fixedDeltaTime_) {
    fixedAccumulator_ -= fixedDeltaTime_;
    ++steps;
  }
  return steps;
}

}  // namespace ashen::engine
