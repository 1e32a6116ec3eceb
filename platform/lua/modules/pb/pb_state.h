// The per-Lua-state pb context behind a "pb.State" userdata: the schema, the options and, in the
// userdata's user values, the Lua-side caches (field-name strings, defaults tables, hooks).
#pragma once

#include <lua.hpp>

#include <cstdint>
#include <memory>

#include "platform/lua/modules/pb/lua_integer.h"
#include "platform/lua/modules/pb/pb_buffer.h"
#include "platform/lua/modules/pb/schema.h"

namespace ashen::pb {

enum class DefaultsMode : std::uint8_t {
  Auto,       // proto3 messages get their defaults copied in, proto2 ones nothing
  None,
  Copy,       // every message gets its defaults copied in
  Metatable,  // every message gets its defaults table as metatable
};

struct Options {
  bool enumAsValue = false;
  Int64Mode int64Mode = Int64Mode::Number;
  DefaultsMode defaults = DefaultsMode::Auto;
  bool decodeHooks = false;
  bool encodeHooks = false;
  bool encodeDefaults = false;
  bool decodeDefaultArray = false;
  bool decodeDefaultMessage = false;
  bool encodeOrder = false;
};

class PbState {
 public:
  PbState() : schema_(std::make_shared<Schema>()) {}

  const std::shared_ptr<Schema>& schema() const { return schema_; }
  // The schema for changing: copied first when another Lua state or a running call shares it.
  Schema& MutableSchema();
  void ResetSchema() { schema_ = std::make_shared<Schema>(); }

  // Switches between this state's own schema and the process-wide one of the last successful
  // load; false when there is no process-wide schema yet.
  bool UseGlobal();
  void UseLocal();
  // Records this state's schema as the process-wide one.
  void PublishGlobal() const;

  Options options;
  // Reused output storage of encodes that return strings; a nested encode (from a hook) finds
  // it taken and uses its own.
  Buffer scratch;
  bool scratchInUse = false;

 private:
  std::shared_ptr<Schema> schema_;
  std::shared_ptr<Schema> savedLocal_;  // while the global schema is in use
};

// User values of the state userdata.
enum StateSlot : int { kTypeCaches = 1, kDecodeHooks = 2, kEncodeHooks = 3, kContainerMetatables = 4, kStateSlots = 4 };
// Keys in the container metatables table, which always holds both.
enum ContainerKind : int { kArrayMetatable = 1, kMapMetatable = 2 };

// Pushes the current state's userdata, creating a default state first if there is none.
PbState& PushCurrentState(lua_State* L);
PbState* NewState(lua_State* L);
void SetCurrentState(lua_State* L, int index);  // nil discards the current state
// The current state's int64 option, for the conversion and reader modules, whose 64-bit results
// follow it too.
Int64Mode CurrentInt64Mode(lua_State* L);
void PushCurrentStateOrNil(lua_State* L);
void PushStateMetatable(lua_State* L);

// Drops the caches built for the schema (after a load, a clear or a switch of schema).
void ResetTypeCaches(lua_State* L, int stateIndex);
// Drops everything: caches, both hook tables and the container metatables, which start afresh
// as empty tables.
void ResetAllCaches(lua_State* L, int stateIndex);

// Per type and state, one cache table: [i] is the name string of fields[i-1] and [name] is i;
// [-1-k] is the name of oneof k; [0] is the defaults table once built. For enums: [number] is
// the value's name (so [0] is a name, not a defaults table) and [name] its number.
void PushTypeCache(lua_State* L, int cachesIndex, const Type& type);
// The defaults table of a message type: built lazily, cached, its own __index.
void PushDefaultsTable(lua_State* L, const PbState& state, int cachesIndex, const Type& type);
// Pushes a field's default: the schema's default when given, else the proto3 zero value when
// fillZero. Returns false (pushing nothing) when there is none.
bool PushFieldDefault(lua_State* L, const PbState& state, const Field& field, bool fillZero);

}  // namespace ashen::pb
