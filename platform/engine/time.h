// Engine time. The frame time is given to each frame by its caller (the player's steady clock,
// or a test's fixed step), so nothing in the engine reads a wall clock.
#pragma once

#include <cstdint>

namespace ashen::engine {

class TimeState {
 public:
  double deltaTime() const { return deltaTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  // Game time: the sum of scaled frame times.
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  // Real time since start-up, the sum of the real frame times.
  double realtimeSinceStartup() const { return unscaledTime_; }
  double fixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(double seconds) { fixedDeltaTime_ = seconds; }
  double timeScale() const { return timeScale_; }
  void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
  std::int64_t frameCount() const { return frameCount_; }

  // Starts a frame that lasted `frameSeconds` of real time.
  void BeginFrame(double frameSeconds);
  // The number of fixed steps due this frame; each is one `fixedDeltaTime` of game time.
  int TakeFixedSteps();

 private:
  double deltaTime_ = 0;
  double unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  double fixedDeltaTime_ = 0.02;
  double fixedAccumulator_ = 0;
  double timeScale_ = 1;
  std::int64_t frameCount_ = 0;
};

}  // namespace ashen::engine
