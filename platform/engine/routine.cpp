// Routine frames and the awaiters that wait for other routines.
#include "platform/engine/routine.h"

#include "platform/engine/engine.h"
#include "platform/engine/routine_scheduler.h"

namespace ashen::engine {

// The body first runs when the scheduler resumes it, after Start has set the status, so the
// exception outlives the frame there.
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

// Releasing the frame keeps the expiring Routine's destructor from destroying it.
Routine::Awaiter Routine::operator co_await() && { return Awaiter{Release(), nullptr}; }

bool Routine::Awaiter::await_suspend(Handle parent) {
  status = Engine::Current().routines().Start(parent.promise().host, child).status();
  status->awaited = true;
  // Start runs the child up to its first wait. If it has already ended, returning false lets the
  // parent carry on without suspending.
  if (status->done) return false;
  auto& wait = parent.promise().wait;
  wait.kind = RoutineWait::Kind::Routine;
  // A bare pointer, kept valid by the awaiter's shared status in the suspended parent's frame.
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

}  // namespace ashen::engine
