// The engine's scheduler of frame routines: owns every started routine's frame and resumes it
// when its wait is over. Per-frame work allocates nothing once the queues have grown to their
// working size, and touches only the routines whose wait is due (and those polled each frame).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/routine.h"

namespace ashen::engine {

class TimeState;

class RoutineScheduler {
 public:
  // Waits are measured on `time`, which outlives the scheduler.
  explicit RoutineScheduler(const TimeState& time) : time_(time) {}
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
  // Within a phase, routines resume in the order they were started.
  void RunFramePhase();
  void RunEndOfFramePhase();
  // Drops the queue entries left by routines that were stopped or woken before their time;
  // called once per frame when no routine runs.
  void Compact();

  std::size_t runningCount() const { return live_; }

 private:
  // What the scheduler keeps of a started routine for starting and stopping it. The frame phases
  // read only the queue entries and the tickets.
  struct Slot {
    Routine::Handle handle;  // null while the slot is free
    Component* host = nullptr;
    std::uint64_t order = 0;  // start order
    // The host's routines form a list, newest first.
    RoutineSlot olderOfHost = kNoRoutineSlot;
    RoutineSlot newerOfHost = kNoRoutineSlot;
  };

  // A routine waiting in a queue. The entry stays there when the routine is stopped or woken
  // early: its ticket, unique to each wait, then no longer matches the slot's (tickets_).
  struct Entry {
    Routine::Handle handle;
    std::uint64_t order;
    std::uint64_t ticket;
    RoutineSlot slot;
    // A phase takes the entries of lists and queues when they are due; only a polled wait, or a
    // routine filed during the phase it is visited in, is checked at its visit.
    bool checkDue;
  };
  // The tickets of a running routine, which has no entry (nor has a free slot).
  static constexpr std::uint64_t kRunning = 0;
  static constexpr std::uint64_t kStopRequested = ~std::uint64_t{0};  // it ends at its next wait

  // Entries in the order they were filed; `inOrder` while that is also start order.
  struct WaitList {
    std::vector<Entry> entries;
    std::uint64_t lastOrder = 0;
    bool inOrder = true;
    void push(const Entry& entry) {
      if (entry.order < lastOrder) inOrder = false;
      lastOrder = entry.order;
      entries.push_back(entry);
    }
    void clear();
  };

  // Entries waiting until a frame number or a time: a heap, soonest first.
  template <typename Due>
  struct Timed {
    Due due;
    Entry entry;
  };
  template <typename Due>
  using WaitQueue = std::vector<Timed<Due>>;

  // The phase being run. Its routines are visited in start order; one filed meanwhile that was
  // started before the phase and that the visit has not reached yet is visited in its turn too,
  // just as if every routine were checked in start order. Between phases no routine lies
  // between `visiting` and `startedBefore`.
  struct Phase {
    std::uint64_t visiting = 0;  // start order of the routine being visited
    std::uint64_t startedBefore = 0;
  };

  RoutineSlot claimSlot();
  void linkToHost(RoutineSlot index);
  void unlinkFromHost(RoutineSlot index);
  void releaseHost(const Component* host);
  // `visited`: resumed at its own visit in a phase, which cannot be a visit still to come.
  void resume(RoutineSlot index, Routine::Handle handle, std::uint64_t order, bool visited);
  // Turns the wait's "from now" into the frame or time it ends.
  void settle(RoutineWait& wait) const;
  void file(RoutineSlot index, Routine::Handle handle, std::uint64_t order, bool visited);
  void visitLaterInPhase(const Entry& entry);
  void fileByKind(const Entry& entry, const RoutineWait& wait);
  template <typename Due>
  void pushTimed(WaitQueue<Due>& queue, Due due, const Entry& entry);
  enum class Ending { Completed, Stopped };
  void finish(RoutineSlot index, Ending ending);
  void stopSlot(RoutineSlot index);
  void resumeWaitersOf(const RoutineStatus* status);

  bool isCurrent(const Entry& entry) const { return tickets_[entry.slot] == entry.ticket; }
  bool isRunning(RoutineSlot index) const;
  Entry entryOf(RoutineSlot index) const;
  void takeList(WaitList& list, bool& inOrder);
  template <typename Due>
  void takeDue(WaitQueue<Due>& queue, Due now, bool& inOrder);
  void takeEntry(const Entry& entry, bool& inOrder);
  template <typename IsDue>
  void runPhase(bool inOrder, IsDue isDue);
  template <typename Due>
  void dropStale(WaitQueue<Due>& queue);

  const TimeState& time_;
  std::vector<Slot> slots_;
  std::vector<std::uint64_t> tickets_;  // one per slot
  std::vector<RoutineSlot> freeSlots_;
  std::size_t live_ = 0;
  std::uint64_t nextOrder_ = 1;
  std::uint64_t lastTicket_ = 0;

  // Waits for the frame after the last frame phase are the common case: a plain list.
  std::int64_t nextFrameNumber_ = 1;
  WaitList nextFrame_;
  WaitQueue<std::int64_t> laterFrames_;
  WaitQueue<double> scaledTime_;
  WaitQueue<double> realTime_;
  WaitList endOfFrame_;
  // Conditions, other routines, and waits of no known kind: checked in every frame phase.
  WaitList polled_;

  Phase phase_;
  std::vector<Entry> phaseEntries_;
};

}  // namespace ashen::engine
