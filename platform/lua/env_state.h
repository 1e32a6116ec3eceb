// EnvState: what an environment's references and bindings share. The LuaEnv and every LuaRef
// taken from it hold it, so a reference that outlives its environment finds the state closed
// and fails cleanly instead of touching a freed interpreter. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <lua.hpp>

#include "platform/lua/lua_exception.h"
#include "platform/lua/object_table.h"

namespace ashen::lua {

class EnvState : public std::enable_shared_from_this<EnvState> {
 public:
  explicit EnvState(lua_State* state);

  // The state of the environment that runs state (its main thread or one of its coroutines).
  static EnvState& Of(lua_State* state) noexcept {
    return **static_cast<EnvState**>(lua_getextraspace(state));
  }

  // The interpreter, or throws LuaException when the environment has been disposed.
  lua_State* Open() const {
    if (state_ == nullptr) {
      ThrowClosed();
    }
    return state_;
  }
  bool IsOpen() const noexcept { return state_ != nullptr; }
  lua_State* RawState() const noexcept { return state_; }
  void Close() noexcept;

  // Pops the value on top into the registry; every reference taken here is counted until Unref.
  int Ref(lua_State* state);
  void Unref(int ref) noexcept;
  std::vector<int> LiveRefs() const;

  ObjectTable& Objects() noexcept { return objects_; }

  // Traceback of the error being raised, kept by the message handler for the catching caller.
  void KeepTraceback(std::string traceback) { traceback_ = std::move(traceback); }
  // Pops the error value of a failed call and turns it into the exception to throw.
  LuaException TakeError(lua_State* state);

 private:
  [[noreturn]] static void ThrowClosed();

  lua_State* state_;
  std::unordered_set<int> liveRefs_;
  ObjectTable objects_;
  std::string traceback_;
};

// The message handler for every call from C++ into Lua: keeps the traceback, returns the message.
int MessageHandler(lua_State* state);

}  // namespace ashen::lua
