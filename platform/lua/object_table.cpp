// ObjectTable: slot bookkeeping and the userdata cache.
#include "platform/lua/object_table.h"

#include <functional>
#include <utility>

namespace ashen::lua {
namespace {

constexpr char kHandleTag = 0;

}  // namespace

const void* ObjectTable::HandleTag() noexcept { return &kHandleTag; }

std::size_t ObjectTable::KeyHash::operator()(const Key& key) const noexcept {
  return std::hash<const void*>()(key.object) ^ (std::hash<const void*>()(key.type) << 1);
}

void ObjectTable::Open(lua_State* state) {
  lua_createtable(state, 0, 0);
  lua_createtable(state, 0, 1);
  lua_pushliteral(state, "v");
  lua_setfield(state, -2, "__mode");
  lua_setmetatable(state, -2);
  cacheRef_ = luaL_ref(state, LUA_REGISTRYINDEX);
}

void ObjectTable::Push(lua_State* state, void* object, const ClassInfo& type,
                       std::weak_ptr<const void> lifetime, std::shared_ptr<const void> owner) {
  std::uint32_t index = 0;
  const auto known = byObject_.find(Key{object, &type});
  if (known == byObject_.end()) {
    index = Acquire(object, type, std::move(lifetime));
  } else if (!slots_[known->second].lifetime.expired()) {
    index = known->second;
  } else {
    Release(state, known->second);  // a destroyed object's address, now used by another one
    index = Acquire(object, type, std::move(lifetime));
  }
  if (owner) {
    slots_[index].owner = std::move(owner);
  }
  PushCached(state, index);
  if (lua_isnil(state, -1)) {
    lua_pop(state, 1);
    PushNewUserdata(state, index);
  }
}

ObjectTable::Found ObjectTable::Find(lua_State* state, int index) const noexcept {
  const auto* handle = static_cast<const ObjectHandle*>(lua_touserdata(state, index));
  if (handle == nullptr || lua_rawlen(state, index) != sizeof(ObjectHandle) ||
      handle->tag != HandleTag() || handle->index >= slots_.size()) {
    return {Lookup::NotAnObject, nullptr, nullptr, nullptr};
  }
  const Slot& slot = slots_[handle->index];
  if (slot.generation != handle->generation) {
    // Released: the metatable still names the class.
    return {Lookup::Destroyed, nullptr, nullptr, nullptr};
  }
  if (slot.lifetime.expired()) {
    return {Lookup::Destroyed, nullptr, slot.type, nullptr};
  }
  return {Lookup::Alive, slot.object, slot.type, &slot.lifetime};
}

void ObjectTable::Collect(lua_State* state, const ObjectHandle& handle) {
  if (handle.index >= slots_.size() || slots_[handle.index].generation != handle.generation) {
    return;
  }
  // A newer userdata for the same object may have been made after this one became unreachable.
  PushCached(state, handle.index);
  const bool replaced = !lua_isnil(state, -1);
  lua_pop(state, 1);
  if (!replaced) {
    Release(state, handle.index);
  }
}

int ObjectTable::Tick(lua_State* state, int maxChecks) {
  int released = 0;
  for (int checked = 0; checked < maxChecks && !slots_.empty(); ++checked) {
    tickCursor_ = (tickCursor_ + 1) % slots_.size();
    const Slot& slot = slots_[tickCursor_];
    if (slot.live && slot.lifetime.expired()) {
      Release(state, static_cast<std::uint32_t>(tickCursor_));
      ++released;
    }
  }
  return released;
}

std::uint32_t ObjectTable::Acquire(void* object, const ClassInfo& type,
                                   std::weak_ptr<const void> lifetime) {
  std::uint32_t index = 0;
  if (freeSlots_.empty()) {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  }
  Slot& slot = slots_[index];
  slot.object = object;
  slot.type = &type;
  slot.lifetime = std::move(lifetime);
  slot.live = true;
  byObject_[Key{object, &type}] = index;
  ++liveCount_;
  return index;
}

void ObjectTable::Release(lua_State* state, std::uint32_t index) {
  Slot& slot = slots_[index];
  byObject_.erase(Key{slot.object, slot.type});
  lua_rawgeti(state, LUA_REGISTRYINDEX, cacheRef_);
  lua_pushnil(state);
  lua_rawseti(state, -2, static_cast<lua_Integer>(index) + 1);
  lua_pop(state, 1);
  std::shared_ptr<const void> owner = std::move(slot.owner);
  const std::uint32_t nextGeneration = slot.generation + 1;
  slot = Slot{};
  slot.generation = nextGeneration;
  freeSlots_.push_back(index);
  --liveCount_;
  // The owner goes last: its destructor may push other objects into this table.
  owner.reset();
}

void ObjectTable::PushNewUserdata(lua_State* state, std::uint32_t index) {
  auto* handle = static_cast<ObjectHandle*>(lua_newuserdatauv(state, sizeof(ObjectHandle), 0));
  *handle = ObjectHandle{HandleTag(), index, slots_[index].generation};
  lua_rawgetp(state, LUA_REGISTRYINDEX, slots_[index].type);
  lua_setmetatable(state, -2);
  lua_rawgeti(state, LUA_REGISTRYINDEX, cacheRef_);
  lua_pushvalue(state, -2);
  lua_rawseti(state, -2, static_cast<lua_Integer>(index) + 1);
  lua_pop(state, 1);
}

void ObjectTable::PushCached(lua_State* state, std::uint32_t index) const {
  lua_rawgeti(state, LUA_REGISTRYINDEX, cacheRef_);
  lua_rawgeti(state, -1, static_cast<lua_Integer>(index) + 1);
  lua_remove(state, -2);
}

}  // namespace ashen::lua
