// ObjectTable: the framework objects an environment has handed to Lua. Lua never holds a C++
// pointer: its userdata is a handle (slot index + generation) into this table, and a slot knows
// whether its object still lives (the object's weak lifetime). A handle whose object was
// destroyed, or whose slot has since been reused, resolves to nothing, so a stale handle reads
// as destroyed instead of dangling.
//
// A live object has one userdata at a time (kept in a weak-valued registry table), so Lua's ==
// and table keys work on objects. Slots are released when Lua collects the userdata, and by the
// periodic Tick for objects that C++ destroyed while Lua still held them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <lua.hpp>

#include "platform/lua/class_info.h"

namespace ashen::lua {

// The content of every object userdata. tag tells our userdata apart from other modules'.
struct ObjectHandle {
  const void* tag;
  std::uint32_t index;
  std::uint32_t generation;
};

class ObjectTable {
 public:
  enum class Lookup { NotAnObject, Destroyed, Alive };
  struct Found {
    Lookup lookup;
    void* object;                    // set when Alive
    const ClassInfo* type;           // set unless NotAnObject and destroyed-and-released
    const std::weak_ptr<const void>* lifetime;  // set when Alive
  };

  // Creates the userdata cache in the registry of state.
  void Open(lua_State* state);

  // Pushes the userdata of object. owner, when set, is shared with Lua until Lua collects the
  // userdata; otherwise Lua only watches lifetime. The class's metatable must exist.
  void Push(lua_State* state, void* object, const ClassInfo& type, std::weak_ptr<const void> lifetime,
            std::shared_ptr<const void> owner);

  Found Find(lua_State* state, int index) const noexcept;

  // __gc of an object userdata.
  void Collect(lua_State* state, const ObjectHandle& handle);

  // Checks up to maxChecks slots, round-robin, and releases those whose object was destroyed.
  // Returns the number released.
  int Tick(lua_State* state, int maxChecks);

  std::size_t LiveCount() const noexcept { return liveCount_; }

  static const void* HandleTag() noexcept;

 private:
  struct Slot {
    void* object = nullptr;
    const ClassInfo* type = nullptr;
    std::weak_ptr<const void> lifetime;
    std::shared_ptr<const void> owner;
    std::uint32_t generation = 0;
    bool live = false;
  };
  struct Key {
    const void* object;
    const ClassInfo* type;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept;
  };

  std::uint32_t Acquire(void* object, const ClassInfo& type, std::weak_ptr<const void> lifetime);
  void Release(lua_State* state, std::uint32_t index);
  void PushNewUserdata(lua_State* state, std::uint32_t index);
  // Pushes the cached userdata of slot index, or nil.
  void PushCached(lua_State* state, std::uint32_t index) const;

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::unordered_map<Key, std::uint32_t, KeyHash> byObject_;
  std::size_t liveCount_ = 0;
  std::size_t tickCursor_ = 0;
  int cacheRef_ = LUA_NOREF;
};

}  // namespace ashen::lua
