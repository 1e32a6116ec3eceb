// The per-Lua-state pb context behind a "pb.State" userdata: the schema, the options and, in the
// userdata's user values, the Lua-side caches (field-name strings, defaults tables, hooks).
#pragma once

#include <lua.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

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
  void ResetSchema() {
    ForgetFoundTypes();
    schema_ = std::make_shared<Schema>();
  }

  // Switches between this state's own schema and the process-wide one of the last successful
  // load; false when there is no process-wide schema yet.
  bool UseGlobal();
  void UseLocal();
  // Records this state's schema as the process-wide one.
  void PublishGlobal() const;

  // schema.Find(name), remembered for this state's own schema until the schema changes.
  const Type* FindType(const Schema& schema, std::string_view name);

  Options options;
  // Reused output storage of encodes that return strings; a nested encode (from a hook) finds
  // it taken and uses its own.
  Buffer scratch;
  bool scratchInUse = false;

 private:
  // Types found lately, in slots picked by the address of the name's text: a Lua string keeps
  // its address, so a script that names a type by one string finds it in one slot.
  struct FoundType {
    const char* text = nullptr;
    const Type* type = nullptr;
  };
  static constexpr std::size_t kFoundTypes = 8;

  void ForgetFoundTypes() { foundTypes_.fill(FoundType{}); }

  std::shared_ptr<Schema> schema_;
  std::shared_ptr<Schema> savedLocal_;  // while the global schema is in use
  std::array<FoundType, kFoundTypes> foundTypes_{};
};

// User values of the state userdata. The metatables of decoded arrays and maps are always there.
enum StateSlot : int {
  kTypeCaches = 1,
  kDecodeHooks = 2,
  kEncodeHooks = 3,
  kArrayMetatable = 4,
  kMapMetatable = 5,
  kFieldNames = 6,
  kStateSlots = 6
};

// Pushes the table that holds the current state at [1], made on first use. The functions of the
// pb and pb.unsafe modules keep it as their first upvalue, which is quicker to reach than the
// registry.
void PushStateHolder(lua_State* L);
// Pushes the current state's userdata, creating a default state first if there is none.
PbState& PushCurrentState(lua_State* L);
// The same through the holder table at index holder (lua_upvalueindex(1) in those modules).
PbState& PushCurrentState(lua_State* L, int holder);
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
// Pushes the field's name string from the field names table at namesIndex ([nameId] = name),
// adding it there on first use. Table keys read and written with these strings need no hashing
// of C text on the way.
void PushFieldName(lua_State* L, int namesIndex, const Field& field);
// The defaults table of a message type: built lazily, cached, its own __index.
void PushDefaultsTable(lua_State* L, const PbState& state, int cachesIndex, const Type& type);
// Pushes a field's default: the schema's default when given, else the proto3 zero value when
// fillZero. Returns false (pushing nothing) when there is none.
bool PushFieldDefault(lua_State* L, const PbState& state, const Field& field, bool fillZero);

}  // namespace ashen::pb
