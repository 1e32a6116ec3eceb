// Frame routines: C++20 coroutines that run on the main thread and pause between frames.
//
//   Routine EnterGame() {
//     co_await NextFrame(2);
//     co_await WaitForSeconds(1.0);
//     co_await LoadSomething();          // a nested routine, started on the same host
//   }
//   host->StartCoroutine(EnterGame());
//
// A routine runs synchronously up to its first wait when it is started. It is hosted by a
// component: stopping the host's routines, or destroying or disabling the host, stops it and
// destroys its frame, so its locals are released. An exception that leaves a routine ends it;
// a routine that awaited it sees the exception rethrown, a top-level one is logged as an error.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "platform/lua/class_info.h"

namespace ashen::engine {

class Component;
class RoutineScheduler;

// What a suspended routine waits for. The awaiter says how long from now; the scheduler works
// out when that is as the routine suspends, and checks it once per frame.
struct RoutineWait {
  enum class Kind : std::uint8_t { None, Frames, ScaledTime, RealTime, EndOfFrame, Predicate, Routine };
  Kind kind = Kind::None;
  std::int64_t frames = 0;   // Frames: how many from now
  double seconds = 0;        // ScaledTime, RealTime: how many from now
  std::int64_t untilFrame = 0;
  double untilTime = 0;
  bool (*predicate)(const void* context) = nullptr;
  const void* context = nullptr;
};

// Where the scheduler keeps a started routine.
using RoutineSlot = std::uint32_t;
inline constexpr RoutineSlot kNoRoutineSlot = ~RoutineSlot{0};

// Shared completion record of one started routine; outlives its frame.
struct RoutineStatus {
  bool done = false;
  bool awaited = false;
  std::exception_ptr error;
  // The routine's slot in the scheduler until it is done.
  RoutineSlot slot = kNoRoutineSlot;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::shared_ptr<RoutineStatus> status;
    Component* host = nullptr;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaiting an unstarted routine starts it on the awaiting routine's host and waits for it.
  struct Awaiter {
    Handle child;
    std::shared_ptr<RoutineStatus> status;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const;
  };
  Awaiter operator co_await() &&;

  // Gives up ownership of the frame (the scheduler takes it).
  Handle Release() { return std::exchange(handle_, nullptr); }
  // False once started (its frame given to the scheduler) or moved from.
  bool valid() const noexcept { return static_cast<bool>(handle_); }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle handle_;
};

// A started routine, as its starter sees it. Awaitable: waits until that routine has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineStatus> status) : status_(std::move(status)) {}
  bool isDone() const { return !status_ || status_->done; }
  bool valid() const { return status_ != nullptr; }
  const std::shared_ptr<RoutineStatus>& status() const { return status_; }

  bool await_ready() const noexcept { return isDone(); }
  void await_suspend(Routine::Handle parent) const;
  void await_resume() const;

 private:
  std::shared_ptr<RoutineStatus> status_;
};

// Waits until the next frame (or the n-th next frame).
struct NextFrame {
  explicit NextFrame(int count = 1) : frames(count) {}
  int frames;
  bool await_ready() const noexcept { return frames <= 0; }
  void await_suspend(Routine::Handle routine) const noexcept {
    auto& wait = routine.promise().wait;
    wait.kind = RoutineWait::Kind::Frames;
    wait.frames = frames;
  }
  void await_resume() const noexcept {}
};

// Waits a number of seconds of scaled game time: frozen while the time scale is 0.
struct WaitForSeconds {
  explicit WaitForSeconds(double duration) : seconds(duration) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const noexcept {
    auto& wait = routine.promise().wait;
    wait.kind = RoutineWait::Kind::ScaledTime;
    wait.seconds = seconds;
  }
  void await_resume() const noexcept {}
};

// Waits a number of seconds of real (unscaled) time.
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(double duration) : seconds(duration) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const noexcept {
    auto& wait = routine.promise().wait;
    wait.kind = RoutineWait::Kind::RealTime;
    wait.seconds = seconds;
  }
  void await_resume() const noexcept {}
};

// Waits until the end of the current frame, after every late update.
struct WaitForEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle routine) const noexcept {
    routine.promise().wait.kind = RoutineWait::Kind::EndOfFrame;
  }
  void await_resume() const noexcept {}
};

// Waits until `condition()` is true, checked once per frame. The condition lives in the
// awaiting frame, so waiting allocates nothing.
template <typename Condition>
struct WaitUntil {
  explicit WaitUntil(Condition check) : condition(std::move(check)) {}
  mutable Condition condition;
  bool await_ready() { return condition(); }
  void await_suspend(Routine::Handle routine) const {
    auto& wait = routine.promise().wait;
    wait.kind = RoutineWait::Kind::Predicate;
    wait.predicate = [](const void* self) { return static_cast<const WaitUntil*>(self)->check(); };
    wait.context = this;
  }
  void await_resume() const noexcept {}
  bool check() const { return condition(); }
};

// The Lua surfaces of routines and their handles (routine_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Routine*);
const lua::ClassInfo& LuaClassOf(const RoutineHandle*);

}  // namespace ashen::engine
