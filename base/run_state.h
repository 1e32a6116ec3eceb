// The state a subsystem keeps for one run of the client. The running client owns one object per
// subsystem (a RunStateOwner) and renews it on a restart; the subsystem reaches it through
// RunState<State>::Current(), and its Lua-visible statics forward there.
#pragma once

#include <memory>

namespace ashen {

template <typename State>
class RunStateOwner;

template <typename State>
class RunState {
 public:
  // The state of the owner that took over last. A process that has no owner (a tool, a test of
  // one class) gets one state made on first use, which it keeps.
  static State& Current() {
    if (current_ != nullptr) return *current_;
    if (!unowned_) unowned_ = std::make_unique<State>();
    return *unowned_;
  }

 private:
  friend class RunStateOwner<State>;

  static inline State* current_ = nullptr;
  static inline std::unique_ptr<State> unowned_;
};

// Owns one state and makes it current on construction and on each Renew. An owner that is
// destroyed while its state is current leaves no state current; one that was taken over from
// leaves the current state alone.
template <typename State>
class RunStateOwner {
 public:
  RunStateOwner() { Renew(); }
  ~RunStateOwner() {
    if (RunState<State>::current_ == state_.get()) RunState<State>::current_ = nullptr;
  }
  RunStateOwner(const RunStateOwner&) = delete;
  RunStateOwner& operator=(const RunStateOwner&) = delete;

  // A fresh state takes over. The old one is dropped after that, so whatever its destruction
  // reaches sees the fresh state, never a half-destroyed one.
  void Renew() {
    auto fresh = std::make_unique<State>();
    RunState<State>::current_ = fresh.get();
    state_ = std::move(fresh);
  }

  State& operator*() const { return *state_; }
  State* operator->() const { return state_.get(); }

 private:
  std::unique_ptr<State> state_;
};

}  // namespace ashen
