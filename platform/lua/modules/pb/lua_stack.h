// The Lua stack top and the room above it as the encoder and decoder know them, so that a C++
// comparison stands in for most lua_gettop, lua_settop and lua_checkstack calls.
#pragma once

#include <lua.hpp>

#include <cassert>

namespace ashen::pb {

class StackTop {
 public:
  // top: the current top; limit: the highest index known to exist (for a C function called from
  // Lua, its argument count plus LUA_MINSTACK).
  StackTop(lua_State* L, int top, int limit) : L_(L), top_(top), limit_(limit) { Check(); }

  int top() const { return top_; }

  // To be told after a call that pushed one value; gives the value's index.
  int Pushed() {
    ++top_;
    Check();
    assert(top_ + kErrorRoom <= limit_ && "a push without Reserve");
    return top_;
  }
  // To be told after a call that popped n values.
  void Popped(int n) {
    top_ -= n;
    Check();
  }
  // lua_settop, left out when the top is there already.
  void SetTop(int index) {
    if (index == top_) return;
    lua_settop(L_, index);
    top_ = index;
  }
  // For code that keeps the top itself: the top is at index now; room for n more values.
  void ReserveAbove(int index, int n) {
    top_ = index;
    Check();
    Reserve(n);
  }
  // Room for n more values, and a few more for an error message; the stack grows only when the
  // known room runs out, by more than asked so that nested messages seldom ask again.
  void Reserve(int n) {
    if (top_ + n + kErrorRoom <= limit_) return;
    const int room = n + kErrorRoom + kGrowAhead;
    luaL_checkstack(L_, room, "message nested too deeply");
    limit_ = top_ + room;
  }

 private:
  static constexpr int kErrorRoom = 4;
  static constexpr int kGrowAhead = 32;

  void Check() const { assert(lua_gettop(L_) == top_); }

  lua_State* L_;
  int top_;
  int limit_;
};

}  // namespace ashen::pb
