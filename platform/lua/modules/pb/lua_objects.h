// The userdata shared by the pb modules: buffers and slices, their registry metatable names,
// the "data" argument convention (string, buffer or slice) and the C++-error-to-Lua-error door.
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string_view>
#include <vector>

#include "platform/lua/modules/pb/pb_buffer.h"

namespace ashen::pb {

inline constexpr const char* kBufferMetatable = "pb.Buffer";
inline constexpr const char* kSliceMetatable = "pb.Slice";
inline constexpr const char* kStateMetatable = "pb.State";

// A read view of bytes with a stack of nested views (entered length-delimited values). The bytes
// belong to a Lua string held as the userdata's user value, or to the caller (pb.unsafe).
struct Slice {
  struct View {
    const char* pos;
    const char* start;
    const char* end;
  };
  const char* base = nullptr;  // positions reported to Lua count from here
  std::vector<View> levels;    // never empty while the slice has data

  View& current() { return levels.back(); }
  std::string_view remaining() const {
    if (levels.empty()) return {};
    const View& v = levels.back();
    return {v.pos, static_cast<std::size_t>(v.end - v.pos)};
  }
  void Reset(const char* data, std::size_t begin, std::size_t end) {
    base = data;
    levels.assign(1, View{data + begin, data + begin, data + end});
  }
};

Buffer* TestBuffer(lua_State* L, int index);
Slice* TestSlice(lua_State* L, int index);

// The bytes of a string, a buffer (its whole content) or a slice (its current view). The view is
// valid while the value stays on the stack and the buffer is not written to.
std::string_view CheckData(lua_State* L, int index);
// Converts a 1-based inclusive range with negative indices counted from the end to [begin, end).
void CheckRange(lua_State* L, int firstArg, std::size_t length, std::size_t& begin, std::size_t& end);

// Pushes the shared metatable (which is also the module table) of buffers or slices, building it
// on first use so that any module may create or accept the other's objects.
void PushBufferMetatable(lua_State* L);
void PushSliceMetatable(lua_State* L);

// Pushes the metatable `name`, made on first use from `functions`: it is its own __index, and it
// is callable, as name(...) like name.new(...), through `constructor`.
void PushObjectMetatable(lua_State* L, const char* name, const luaL_Reg* functions, lua_CFunction constructor);

Buffer* NewBuffer(lua_State* L);
// A slice over [data, data + size). owner (a stack index, or 0 for borrowed memory) keeps the
// bytes alive.
Slice* NewSlice(lua_State* L, const char* data, std::size_t size, int owner);

// Hex text of bytes: upper-case pairs separated by single spaces.
void PushHex(lua_State* L, std::string_view bytes);
// Binary from hex text; characters that are not hex digits are skipped.
void PushFromHex(lua_State* L, std::string_view text);

// tohex(data [, i [, j]]), fromhex(text [, i [, j]]) and result(data [, i [, j]]), shared by
// the pb, buffer and slice modules: i and j are inclusive and may count from the end.
int DataToHex(lua_State* L);
int DataFromHex(lua_State* L);
int DataResult(lua_State* L);

// Pushes the whole content of the named file, read in binary mode (standard input without a
// name). On failure pushes nil, "name: reason" and errno instead and returns false.
bool PushFileContent(lua_State* L, const char* name);

// Runs body; a C++ exception it throws becomes a Lua error raised after the handler has been
// left, so the exception object and the handler's frame are gone before Lua unwinds.
template <typename Body>
int Guarded(lua_State* L, Body&& body) {
  char message[512];
  try {
    return body();
  } catch (const std::bad_alloc&) {
    std::snprintf(message, sizeof message, "not enough memory");
  } catch (const std::exception& error) {
    std::snprintf(message, sizeof message, "%s", error.what());
  }
  return luaL_error(L, "%s", message);
}

}  // namespace ashen::pb
