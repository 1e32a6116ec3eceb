// StackGuard: proves that a piece of binding code leaves the Lua stack as it found it (or grown
// by the number of values it promised to leave). Checked in debug builds; free in release builds.
// A guard that is destroyed while an exception unwinds does not check: a Lua error resets the
// stack itself, and the caller is already being told about the failure.
#pragma once

#include <cassert>
#include <exception>

#include <lua.hpp>

namespace ashen::lua {

class StackGuard {
 public:
  explicit StackGuard(lua_State* state, int expectedGrowth = 0) noexcept
#ifndef NDEBUG
      : state_(state),
        expectedTop_(lua_gettop(state) + expectedGrowth),
        exceptionsAtStart_(std::uncaught_exceptions())
#endif
  {
    static_cast<void>(state);
    static_cast<void>(expectedGrowth);
  }

  ~StackGuard() {
#ifndef NDEBUG
    if (std::uncaught_exceptions() == exceptionsAtStart_) {
      assert(lua_gettop(state_) == expectedTop_ && "Lua stack left unbalanced");
    }
#endif
  }

  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;

 private:
#ifndef NDEBUG
  lua_State* state_;
  int expectedTop_;
  int exceptionsAtStart_;
#endif
};

}  // namespace ashen::lua
