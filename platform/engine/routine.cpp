// Routine awaiters and the scheduler that resumes them.
#include "platform/engine/routine.h"

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/log/engine_log.h"
#include "platform/engine/routine_scheduler.h"

namespace ashen::engine {

void Routine::promise_type::unhandled_exception() noexcept {
  if (status) status->error = std::current_exception();
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

Routine::Awaiter Routine::operator co_await() && { return Awaiter{Release(), nullptr}; }

bool Routine::Awaiter::await_suspend(Handle parent) {
  status = Engine::Current().routines().Start(parent.promise().host, child).status();
  status->awaited = true;
  if (status->done) return false;
  auto& wait = parent.promise().wait;
  wait.kind = RoutineWait::Kind::Routine;
  wait.context = status.get();
  return true;
}

void Routine::Awaiter::await_resume() const {
  if (status && status->error) std::rethrow_exception(status->error);
}

void RoutineHandle::await_suspend(Routine::Handle parent) const {
  status_->awaited = true;
  auto& wait = parent.promise().wait;
  wait.kind = RoutineWait::Kind::Routine;
  wait.context = status_.get();
}

void RoutineHandle::await_resume() const {
  if (status_ && status_->error) std::rethrow_exception(status_->error);
}

void NextFrame::await_suspend(Routine::Handle routine) const {
  auto& wait = routine.promise().wait;
  wait.kind = RoutineWait::Kind::Frames;
  wait.untilFrame = Engine::Current().time().frameCount() + frames;
}

void WaitForSeconds::await_suspend(Routine::Handle routine) const {
  auto& wait = routine.promise().wait;
  wait.kind = RoutineWait::Kind::ScaledTime;
  wait.untilTime = Engine::Current().time().time() + seconds;
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle routine) const {
  auto& wait = routine.promise().wait;
  wait.kind = RoutineWait::Kind::RealTime;
  wait.untilTime = Engine::Current().time().realtimeSinceStartup() + seconds;
}

void WaitForEndOfFrame::await_suspend(Routine::Handle routine) const {
  routine.promise().wait.kind = RoutineWait::Kind::EndOfFrame;
}

RoutineScheduler::~RoutineScheduler() { StopAllRoutines(); }

void RoutineScheduler::StopAllRoutines() {
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].handle) stopSlot(i);
  }
}

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine) { return Start(host, routine.Release()); }

RoutineHandle RoutineScheduler::Start(Component* host, Routine::Handle handle) {
  if (!handle) return {};
  auto& promise = handle.promise();
  promise.host = host;
  promise.status = std::make_shared<RoutineStatus>();
  if (host != nullptr) ++host->hostedRoutines_;
  RoutineHandle started(promise.status);
  slots_.push_back(Slot{handle, host, false, false});
  resume(slots_.size() - 1);
  return started;
}

// A host's routines sit mostly near the end, where its latest ones were started, and objects
// are torn down newest first: searching backwards, and only until the host has none left, keeps
// mass destruction linear.
void RoutineScheduler::StopAll(const Component* host) {
  for (std::size_t i = slots_.size(); i > 0 && host != nullptr && host->hostedRoutines_ > 0; --i) {
    const std::size_t index = i - 1;
    if (slots_[index].handle && slots_[index].host == host && !slots_[index].stopRequested) stopSlot(index);
  }
}

void RoutineScheduler::Stop(const RoutineHandle& routine) {
  if (!routine.valid()) return;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].handle && slots_[i].handle.promise().status == routine.status()) {
      stopSlot(i);
      return;
    }
  }
}

void RoutineScheduler::RunFramePhase(std::int64_t frame, double scaledTime, double realTime) {
  // Routines started during the pass were already run up to their first wait.
  const std::size_t count = slots_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Slot& slot = slots_[i];
    if (!slot.handle || slot.running) continue;
    if (isDue(slot.handle.promise().wait, frame, scaledTime, realTime)) resume(i);
  }
}

void RoutineScheduler::RunEndOfFramePhase() {
  const std::size_t count = slots_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Slot& slot = slots_[i];
    if (slot.handle && !slot.running && slot.handle.promise().wait.kind == RoutineWait::Kind::EndOfFrame) resume(i);
  }
}

void RoutineScheduler::Compact() {
  std::erase_if(slots_, [](const Slot& slot) { return !slot.handle; });
}

std::size_t RoutineScheduler::runningCount() const {
  std::size_t count = 0;
  for (const auto& slot : slots_) count += slot.handle ? 1u : 0u;
  return count;
}

bool RoutineScheduler::isDue(const RoutineWait& wait, std::int64_t frame, double scaledTime, double realTime) const {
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
}

void RoutineScheduler::resume(std::size_t index) {
  // The slot vector may grow while the routine runs; only the index stays valid.
  const Routine::Handle handle = slots_[index].handle;
  handle.promise().wait = RoutineWait{};
  slots_[index].running = true;
  handle.resume();
  slots_[index].running = false;
  if (slots_[index].stopRequested) {
    finish(index, Ending::Stopped);
  } else if (handle.done()) {
    finish(index, Ending::Completed);
  }
}

void RoutineScheduler::finish(std::size_t index, Ending ending) {
  const Routine::Handle handle = std::exchange(slots_[index].handle, nullptr);
  if (Component* host = slots_[index].host) --host->hostedRoutines_;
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

// A routine that waits for another continues in the frame that routine ends in.
void RoutineScheduler::resumeWaitersOf(const RoutineStatus* status) {
  if (!status->awaited) return;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const Slot& slot = slots_[i];
    if (!slot.handle || slot.running) continue;
    const RoutineWait& wait = slot.handle.promise().wait;
    if (wait.kind == RoutineWait::Kind::Routine && wait.context == status) resume(i);
  }
}

void RoutineScheduler::stopSlot(std::size_t index) {
  if (slots_[index].running) {
    slots_[index].stopRequested = true;
    return;
  }
  finish(index, Ending::Stopped);
}

}  // namespace ashen::engine
