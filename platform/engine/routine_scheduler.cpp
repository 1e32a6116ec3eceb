// The scheduler of frame routines: slots reused in place, a host's routines linked newest first,
// and one queue per kind of wait, so that a frame touches only the routines that are due.
#include "platform/engine/routine_scheduler.h"

#include <algorithm>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/time.h"
#include "platform/log/engine_log.h"

namespace ashen::engine {
namespace {

constexpr auto kByStartOrder = [](const auto& a, const auto& b) { return a.order < b.order; };
constexpr auto kLaterDue = [](const auto& a, const auto& b) { return a.due > b.due; };

// Stale entries of a time queue are dropped once they outnumber the routines by this much.
constexpr std::size_t kStaleSlack = 64;

}  // namespace

void RoutineScheduler::WaitList::clear() {
  entries.clear();
  lastOrder = 0;
  inOrder = true;
}

RoutineScheduler::~RoutineScheduler() { StopAllRoutines(); }

// Oldest first. Stopping runs code (destructors in the frames) that may start routines: they are
// stopped in the next round.
void RoutineScheduler::StopAllRoutines() {
  std::vector<Entry> stopping;
  for (;;) {
    stopping.clear();
    for (RoutineSlot index = 0; index < slots_.size(); ++index) {
      if (slots_[index].handle && tickets_[index] != kStopRequested) stopping.push_back(entryOf(index));
    }
    if (stopping.empty()) return;
    std::sort(stopping.begin(), stopping.end(), kByStartOrder);
    for (const Entry& entry : stopping) {
      const Slot& slot = slots_[entry.slot];
      if (slot.handle && slot.order == entry.order && tickets_[entry.slot] != kStopRequested) stopSlot(entry.slot);
    }
  }
}

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) { return Start(host, routine.Release()); }

RoutineHandle RoutineScheduler::Start(Component* host, Routine::Handle handle) {
  if (!handle) return {};
  auto& promise = handle.promise();
  promise.host = host;
  promise.status = std::make_shared<RoutineStatus>();
  const RoutineSlot index = claimSlot();
  slots_[index] = Slot{handle, host, nextOrder_++};
  promise.status->slot = index;
  linkToHost(index);
  ++live_;
  RoutineHandle started(promise.status);
  resume(index, handle, slots_[index].order, false);
  return started;
}

RoutineSlot RoutineScheduler::claimSlot() {
  if (freeSlots_.empty()) {
    slots_.emplace_back();
    tickets_.push_back(kRunning);
    return static_cast<RoutineSlot>(slots_.size() - 1);
  }
  const RoutineSlot index = freeSlots_.back();
  freeSlots_.pop_back();
  return index;
}

void RoutineScheduler::linkToHost(RoutineSlot index) {
  Slot& slot = slots_[index];
  if (slot.host == nullptr) return;
  slot.olderOfHost = slot.host->newestRoutine_;
  if (slot.olderOfHost != kNoRoutineSlot) slots_[slot.olderOfHost].newerOfHost = index;
  slot.host->newestRoutine_ = index;
}

void RoutineScheduler::unlinkFromHost(RoutineSlot index) {
  Slot& slot = slots_[index];
  if (slot.host == nullptr) return;
  if (slot.newerOfHost != kNoRoutineSlot) {
    slots_[slot.newerOfHost].olderOfHost = slot.olderOfHost;
  } else {
    slot.host->newestRoutine_ = slot.olderOfHost;
  }
  if (slot.olderOfHost != kNoRoutineSlot) slots_[slot.olderOfHost].newerOfHost = slot.newerOfHost;
  slot.host = nullptr;
  slot.olderOfHost = kNoRoutineSlot;
  slot.newerOfHost = kNoRoutineSlot;
}

// Newest first. A stop runs code that may start or stop other routines, so the walk begins again
// at the newest after each one; routines started meanwhile are left running.
void RoutineScheduler::StopAll(const Component* host) {
  if (host == nullptr) return;
  const std::uint64_t startedBefore = nextOrder_;
  RoutineSlot index = host->newestRoutine_;
  while (index != kNoRoutineSlot) {
    const Slot& slot = slots_[index];
    if (slot.order >= startedBefore || tickets_[index] == kStopRequested) {
      index = slot.olderOfHost;
      continue;
    }
    stopSlot(index);
    index = host->newestRoutine_;
  }
  if (host->isDestroyed()) releaseHost(host);
}

// A destroyed host may be freed before the routines it still has (running ones, which end at
// their next wait) are done: they let go of it, and what they start has no host.
void RoutineScheduler::releaseHost(const Component* host) {
  while (host->newestRoutine_ != kNoRoutineSlot) {
    const RoutineSlot index = host->newestRoutine_;
    slots_[index].handle.promise().host = nullptr;
    unlinkFromHost(index);
  }
}

void RoutineScheduler::Stop(const RoutineHandle& routine) {
  if (routine.isDone()) return;
  stopSlot(routine.status()->slot);
}

inline void RoutineScheduler::resume(RoutineSlot index, Routine::Handle handle, std::uint64_t order, bool visited) {
  // The vectors may grow while the routine runs; only the index stays valid.
  tickets_[index] = kRunning;
  handle.promise().wait.kind = RoutineWait::Kind::None;
  handle.resume();
  if (tickets_[index] == kStopRequested) [[unlikely]] {
    finish(index, Ending::Stopped);
  } else if (handle.done()) [[unlikely]] {
    finish(index, Ending::Completed);
  } else {
    settle(handle.promise().wait);
    file(index, handle, order, visited);
  }
}

inline void RoutineScheduler::settle(RoutineWait& wait) const {
  if (wait.kind == RoutineWait::Kind::Frames) {
    wait.untilFrame = time_.frameCount() + wait.frames;
  } else if (wait.kind == RoutineWait::Kind::ScaledTime) {
    wait.untilTime = time_.time() + wait.seconds;
  } else if (wait.kind == RoutineWait::Kind::RealTime) {
    wait.untilTime = time_.realtimeSinceStartup() + wait.seconds;
  }
}

inline void RoutineScheduler::file(RoutineSlot index, Routine::Handle handle, std::uint64_t order, bool visited) {
  const std::uint64_t ticket = ++lastTicket_;
  tickets_[index] = ticket;
  const RoutineWait& wait = handle.promise().wait;
  if (!visited && order > phase_.visiting && order < phase_.startedBefore) [[unlikely]] {
    visitLaterInPhase(Entry{handle, order, ticket, index, true});
  } else if (wait.kind == RoutineWait::Kind::Frames && wait.untilFrame == nextFrameNumber_) {
    nextFrame_.push(Entry{handle, order, ticket, index, false});
  } else {
    fileByKind(Entry{handle, order, ticket, index, false}, wait);
  }
}

// The phase's entries are in start order, and those already visited started no later than the
// one being visited, so the new entry lands after it.
void RoutineScheduler::visitLaterInPhase(const Entry& entry) {
  phaseEntries_.insert(std::upper_bound(phaseEntries_.begin(), phaseEntries_.end(), entry, kByStartOrder), entry);
}

void RoutineScheduler::fileByKind(const Entry& entry, const RoutineWait& wait) {
  switch (wait.kind) {
    case RoutineWait::Kind::Frames: return pushTimed(laterFrames_, wait.untilFrame, entry);
    case RoutineWait::Kind::ScaledTime: return pushTimed(scaledTime_, wait.untilTime, entry);
    case RoutineWait::Kind::RealTime: return pushTimed(realTime_, wait.untilTime, entry);
    case RoutineWait::Kind::EndOfFrame: return endOfFrame_.push(entry);
    case RoutineWait::Kind::None:
    case RoutineWait::Kind::Predicate:
    case RoutineWait::Kind::Routine: {
      Entry polled = entry;
      polled.checkDue = true;
      return polled_.push(polled);
    }
  }
}

template <typename Due>
void RoutineScheduler::pushTimed(WaitQueue<Due>& queue, Due due, const Entry& entry) {
  queue.push_back(Timed<Due>{due, entry});
  std::push_heap(queue.begin(), queue.end(), kLaterDue);
}

void RoutineScheduler::RunFramePhase() {
  const std::int64_t frame = time_.frameCount();
  const double scaledTime = time_.time();
  const double realTime = time_.realtimeSinceStartup();
  phaseEntries_.clear();
  bool inOrder = true;
  if (nextFrameNumber_ <= frame) takeList(nextFrame_, inOrder);
  nextFrameNumber_ = frame + 1;
  takeDue(laterFrames_, frame, inOrder);
  takeDue(scaledTime_, scaledTime, inOrder);
  takeDue(realTime_, realTime, inOrder);
  takeList(polled_, inOrder);
  runPhase(inOrder, [frame, scaledTime, realTime](const RoutineWait& wait) {
    switch (wait.kind) {
      case RoutineWait::Kind::None: return true;
      case RoutineWait::Kind::Frames: return frame >= wait.untilFrame;
      case RoutineWait::Kind::ScaledTime: return scaledTime >= wait.untilTime;
      case RoutineWait::Kind::RealTime: return realTime >= wait.untilTime;
      case RoutineWait::Kind::EndOfFrame: return false;
      case RoutineWait::Kind::Predicate: return wait.predicate(wait.context);
      case RoutineWait::Kind::Routine: return static_cast<const RoutineStatus*>(wait.context)->done;
    }
    return false;
  });
}

void RoutineScheduler::RunEndOfFramePhase() {
  phaseEntries_.clear();
  bool inOrder = true;
  takeList(endOfFrame_, inOrder);
  runPhase(inOrder, [](const RoutineWait& wait) { return wait.kind == RoutineWait::Kind::EndOfFrame; });
}

// The whole list moves to the phase; when it is the first source, by a swap of the buffers.
void RoutineScheduler::takeList(WaitList& list, bool& inOrder) {
  if (phaseEntries_.empty()) {
    std::swap(phaseEntries_, list.entries);
    inOrder = list.inOrder;
  } else {
    for (const Entry& entry : list.entries) takeEntry(entry, inOrder);
  }
  list.clear();
}

template <typename Due>
void RoutineScheduler::takeDue(WaitQueue<Due>& queue, Due now, bool& inOrder) {
  while (!queue.empty() && queue.front().due <= now) {
    std::pop_heap(queue.begin(), queue.end(), kLaterDue);
    const Entry entry = queue.back().entry;
    queue.pop_back();
    if (isCurrent(entry)) takeEntry(entry, inOrder);
  }
}

void RoutineScheduler::takeEntry(const Entry& entry, bool& inOrder) {
  if (!phaseEntries_.empty() && phaseEntries_.back().order > entry.order) inOrder = false;
  phaseEntries_.push_back(entry);
}

template <typename IsDue>
void RoutineScheduler::runPhase(bool inOrder, IsDue isDue) {
  if (!inOrder) std::sort(phaseEntries_.begin(), phaseEntries_.end(), kByStartOrder);
  phase_.startedBefore = nextOrder_;
  for (std::size_t i = 0; i < phaseEntries_.size(); ++i) {
    // Field by field, not a copy of the entry: the vector may grow while the routine runs, and
    // a whole copy goes through the stack and stalls the loads that read it back.
    const RoutineSlot index = phaseEntries_[i].slot;
    const Routine::Handle handle = phaseEntries_[i].handle;
    const std::uint64_t order = phaseEntries_[i].order;
    phase_.visiting = order;
    if (tickets_[index] != phaseEntries_[i].ticket) continue;
    if (!phaseEntries_[i].checkDue || isDue(handle.promise().wait)) {
      resume(index, handle, order, true);
    } else {
      file(index, handle, order, true);
    }
  }
  phase_ = Phase{};
}

void RoutineScheduler::Compact() {
  dropStale(laterFrames_);
  dropStale(scaledTime_);
  dropStale(realTime_);
}

// A queue holds at most one current entry per routine, so past twice as many, most are stale.
template <typename Due>
void RoutineScheduler::dropStale(WaitQueue<Due>& queue) {
  if (queue.size() <= 2 * live_ + kStaleSlack) return;
  std::erase_if(queue, [this](const Timed<Due>& timed) { return !isCurrent(timed.entry); });
  std::make_heap(queue.begin(), queue.end(), kLaterDue);
}

void RoutineScheduler::finish(RoutineSlot index, Ending ending) {
  const Routine::Handle handle = slots_[index].handle;
  unlinkFromHost(index);
  slots_[index] = Slot{};
  tickets_[index] = kRunning;
  freeSlots_.push_back(index);
  --live_;
  const auto status = handle.promise().status;
  status->done = true;
  if (status->error && !status->awaited) {
    try {
      std::rethrow_exception(status->error);
    } catch (const std::exception& e) {
      log::EngineLog::Write(log::LogKind::Error, std::string("Frame routine ended by an exception: ") + e.what());
    } catch (...) {
      log::EngineLog::Write(log::LogKind::Error, "Frame routine ended by an unknown exception");
    }
  }
  handle.destroy();
  // A stopped routine's waiters are usually being stopped with it; they must not run on from
  // inside the stop. One that is not sees the routine done on its next check.
  if (ending == Ending::Completed) resumeWaitersOf(status.get());
}

// A routine that waits for another continues in the frame that routine ends in; several such
// waiters continue in the order they were started.
void RoutineScheduler::resumeWaitersOf(const RoutineStatus* status) {
  if (!status->awaited) return;
  std::vector<Entry> waiters;
  for (RoutineSlot index = 0; index < slots_.size(); ++index) {
    if (!slots_[index].handle || isRunning(index)) continue;
    const RoutineWait& wait = slots_[index].handle.promise().wait;
    if (wait.kind == RoutineWait::Kind::Routine && wait.context == status) waiters.push_back(entryOf(index));
  }
  std::sort(waiters.begin(), waiters.end(), kByStartOrder);
  for (const Entry& waiter : waiters) {
    if (isCurrent(waiter)) resume(waiter.slot, waiter.handle, waiter.order, false);
  }
}

void RoutineScheduler::stopSlot(RoutineSlot index) {
  if (isRunning(index)) {
    tickets_[index] = kStopRequested;
    return;
  }
  finish(index, Ending::Stopped);
}

// Start resumes a routine at once, so a live routine without a queue entry is running.
bool RoutineScheduler::isRunning(RoutineSlot index) const {
  return slots_[index].handle && (tickets_[index] == kRunning || tickets_[index] == kStopRequested);
}

RoutineScheduler::Entry RoutineScheduler::entryOf(RoutineSlot index) const {
  return Entry{slots_[index].handle, slots_[index].order, tickets_[index], index, true};
}

}  // namespace ashen::engine
