// The engine's scheduler of frame routines: owns every started routine's frame and resumes it
// when its wait is over. Per-frame work allocates nothing: slots are reused in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/routine.h"

namespace ashen::engine {

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Takes the routine, runs it up to its first wait, and keeps it until it ends or is stopped.
  RoutineHandle Start(Component* host, Routine routine);
  RoutineHandle Start(Component* host, Routine::Handle handle);

  void StopAll(const Component* host);
  // Stops every routine, whatever its host (engine shutdown).
  void StopAllRoutines();
  void Stop(const RoutineHandle& routine);

  // Resumes every routine whose wait is over, except those waiting for the end of the frame.
  void RunFramePhase(std::int64_t frame, double scaledTime, double realTime);
  void RunEndOfFramePhase();
  // Drops the slots of ended routines; called once per frame when no routine runs.
  void Compact();

  std::size_t runningCount() const;

 private:
  struct Slot {
    Routine::Handle handle;
    Component* host = nullptr;
    bool running = false;
    bool stopRequested = false;
  };

  void resume(std::size_t index);
  enum class Ending { Completed, Stopped };
  void finish(std::size_t index, Ending ending);
  void stopSlot(std::size_t index);
  void resumeWaitersOf(const RoutineStatus* status);
  bool isDue(const RoutineWait& wait, std::int64_t frame, double scaledTime, double realTime) const;

  std::vector<Slot> slots_;
};

}  // namespace ashen::engine
