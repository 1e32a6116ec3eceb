// Format-driven packing and unpacking of wire values.
#include "platform/lua/modules/pb/pack_format.h"

#include <bit>
#include <vector>

#include "platform/lua/modules/pb/lua_integer.h"
#include "platform/lua/modules/pb/wire_reader.h"

namespace ashen::pb {
namespace {

// Writes one scalar letter's value from arg; false when the letter is not a scalar.
bool PackScalar(lua_State* L, Buffer& out, char letter, int arg) {
  switch (letter) {
    case 'v': case 'I': case 'U': out.AppendVarint(CheckIntegerBits(L, arg)); return true;
    case 'i': out.AppendVarint(static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(CheckIntegerBits(L, arg))))); return true;
    case 'u': out.AppendVarint(static_cast<std::uint32_t>(CheckIntegerBits(L, arg))); return true;
    case 'j': out.AppendVarint(ZigZagEncode32(static_cast<std::int32_t>(CheckIntegerBits(L, arg)))); return true;
    case 'J': out.AppendVarint(ZigZagEncode(static_cast<std::int64_t>(CheckIntegerBits(L, arg)))); return true;
    case 'd': case 'x': case 'y': out.AppendFixed32(static_cast<std::uint32_t>(CheckIntegerBits(L, arg))); return true;
    case 'q': case 'X': case 'Y': out.AppendFixed64(CheckIntegerBits(L, arg)); return true;
    case 'b': out.AppendByte(lua_toboolean(L, arg) ? 1 : 0); return true;
    case 'f': out.AppendFixed32(std::bit_cast<std::uint32_t>(static_cast<float>(luaL_checknumber(L, arg)))); return true;
    case 'F': out.AppendFixed64(std::bit_cast<std::uint64_t>(static_cast<double>(luaL_checknumber(L, arg)))); return true;
    case 's': out.AppendBytesField(CheckData(L, arg)); return true;
    case 'c': out.Append(CheckData(L, arg)); return true;
    default: return false;
  }
}

// Pushes one scalar letter's value; malformed or short data throws WireError. The 64-bit integer
// letters follow the int64 option; 'v' and 'q' give the raw wire integer.
void UnpackScalar(lua_State* L, WireReader& reader, char letter, Int64Mode mode) {
  switch (letter) {
    case 'v': lua_pushinteger(L, static_cast<lua_Integer>(reader.ReadVarint())); return;
    case 'I': PushInt64(L, static_cast<std::int64_t>(reader.ReadVarint()), mode); return;
    case 'U': PushUInt64(L, reader.ReadVarint(), mode); return;
    case 'i': lua_pushinteger(L, static_cast<std::int32_t>(reader.ReadVarint())); return;
    case 'u': lua_pushinteger(L, static_cast<std::uint32_t>(reader.ReadVarint())); return;
    case 'j': lua_pushinteger(L, ZigZagDecode32(static_cast<std::uint32_t>(reader.ReadVarint()))); return;
    case 'J': PushInt64(L, ZigZagDecode(reader.ReadVarint()), mode); return;
    case 'b': lua_pushboolean(L, reader.ReadVarint() != 0); return;
    case 'd': case 'x': lua_pushinteger(L, reader.ReadFixed32()); return;
    case 'y': lua_pushinteger(L, static_cast<std::int32_t>(reader.ReadFixed32())); return;
    case 'f': lua_pushnumber(L, static_cast<lua_Number>(std::bit_cast<float>(reader.ReadFixed32()))); return;
    case 'q': lua_pushinteger(L, static_cast<lua_Integer>(reader.ReadFixed64())); return;
    case 'X': PushUInt64(L, reader.ReadFixed64(), mode); return;
    case 'Y': PushInt64(L, static_cast<std::int64_t>(reader.ReadFixed64()), mode); return;
    case 'F': lua_pushnumber(L, std::bit_cast<double>(reader.ReadFixed64())); return;
    case 's': {
      const std::string_view bytes = reader.ReadBytes();
      lua_pushlstring(L, bytes.data(), bytes.size());
      return;
    }
    default: lua_pushnil(L);
  }
}

bool IsScalarLetter(char letter) {
  static constexpr std::string_view kLetters = "vdqsbfFijuxyIJUXY";
  return kLetters.find(letter) != std::string_view::npos;
}

}  // namespace

void PackFormat(lua_State* L, Buffer& out, std::string_view format, int firstArg) {
  std::vector<std::size_t> open;
  int arg = firstArg;
  for (const char letter : format) {
    if (letter == '(') {
      open.push_back(out.size());
      out.AppendByte(0);
    } else if (letter == ')') {
      if (open.empty()) luaL_argerror(L, 1, "unexpected ')' in format");
      out.PatchLength(open.back());
      open.pop_back();
    } else if (letter == '#') {
      // Counted in bytes from 0: the buffer's length taken before writing is where the length goes.
      const lua_Integer offset = luaL_checkinteger(L, arg++);
      if (offset < 0 || static_cast<std::size_t>(offset) > out.size()) luaL_argerror(L, arg - 1, "offset out of range");
      const auto at = static_cast<std::size_t>(offset);
      out.InsertVarint(at, out.size() - at);
    } else if (letter == ' ') {
      continue;
    } else if (!PackScalar(L, out, letter, arg++)) {
      luaL_argerror(L, 1, lua_pushfstring(L, "invalid formater: '%c'", letter));
    }
  }
  if (!open.empty()) luaL_argerror(L, 1, "unmatch '(' in format");
}

int UnpackFormat(lua_State* L, Slice& slice, std::string_view format, int firstArg, Int64Mode mode) {
  if (slice.levels.empty()) return 0;
  Slice::View& view = slice.current();
  int arg = firstArg;
  int pushed = 0;
  for (const char letter : format) {
    luaL_checkstack(L, 1, "too many values to unpack");
    if (letter == '@') {
      lua_pushinteger(L, static_cast<lua_Integer>(view.pos - slice.base + 1));
      ++pushed;
      continue;
    }
    if (letter == '*' || letter == '+') {
      const lua_Integer to = luaL_checkinteger(L, arg++);
      const lua_Integer current = view.pos - slice.base;
      const lua_Integer target = letter == '*' ? to - 1 : current + to;  // 0-based from base
      const lua_Integer low = view.start - slice.base;
      const lua_Integer high = view.end - slice.base;
      view.pos = slice.base + (target < low ? low : target > high ? high : target);
      continue;
    }
    if (letter == ' ') continue;
    if (letter != 'c' && !IsScalarLetter(letter)) luaL_argerror(L, 1, lua_pushfstring(L, "invalid formater: '%c'", letter));
    if (view.pos == view.end) {
      lua_pushnil(L);
      return pushed + 1;
    }
    // Offsets in errors count from the start of the slice's data, as '@' does.
    WireReader reader(slice.base, std::string_view(view.pos, static_cast<std::size_t>(view.end - view.pos)));
    if (letter == 'c') {
      const lua_Integer count = luaL_checkinteger(L, arg++);
      luaL_argcheck(L, count >= 0, arg - 1, "count must not be negative");
      const std::string_view bytes = reader.ReadRaw(static_cast<std::size_t>(count));
      lua_pushlstring(L, bytes.data(), bytes.size());
    } else {
      UnpackScalar(L, reader, letter, mode);
    }
    view.pos = slice.base + reader.Offset();
    ++pushed;
  }
  return pushed;
}

}  // namespace ashen::pb
