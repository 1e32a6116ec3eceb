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

// Pushes one scalar letter's value; false when the data is too short or malformed.
bool UnpackScalar(lua_State* L, WireReader& reader, char letter) {
  std::uint64_t v = 0;
  std::uint32_t v32 = 0;
  std::string_view bytes;
  switch (letter) {
    case 'v': case 'I': case 'U':
      if (!reader.TryVarint(v)) return false;
      lua_pushinteger(L, static_cast<lua_Integer>(v));
      return true;
    case 'i':
      if (!reader.TryVarint(v)) return false;
      lua_pushinteger(L, static_cast<std::int32_t>(v));
      return true;
    case 'u':
      if (!reader.TryVarint(v)) return false;
      lua_pushinteger(L, static_cast<std::uint32_t>(v));
      return true;
    case 'j':
      if (!reader.TryVarint(v)) return false;
      lua_pushinteger(L, ZigZagDecode32(static_cast<std::uint32_t>(v)));
      return true;
    case 'J':
      if (!reader.TryVarint(v)) return false;
      lua_pushinteger(L, ZigZagDecode(v));
      return true;
    case 'b':
      if (!reader.TryVarint(v)) return false;
      lua_pushboolean(L, v != 0);
      return true;
    case 'd': case 'x':
      if (!reader.TryFixed32(v32)) return false;
      lua_pushinteger(L, v32);
      return true;
    case 'y':
      if (!reader.TryFixed32(v32)) return false;
      lua_pushinteger(L, static_cast<std::int32_t>(v32));
      return true;
    case 'f':
      if (!reader.TryFixed32(v32)) return false;
      lua_pushnumber(L, static_cast<lua_Number>(std::bit_cast<float>(v32)));
      return true;
    case 'q': case 'X': case 'Y':
      if (!reader.TryFixed64(v)) return false;
      lua_pushinteger(L, static_cast<lua_Integer>(v));
      return true;
    case 'F':
      if (!reader.TryFixed64(v)) return false;
      lua_pushnumber(L, std::bit_cast<double>(v));
      return true;
    case 's':
      if (!reader.TryBytes(bytes)) return false;
      lua_pushlstring(L, bytes.data(), bytes.size());
      return true;
    default:
      return false;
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
      const lua_Integer offset = luaL_checkinteger(L, arg++);
      if (offset < 1 || static_cast<std::size_t>(offset) > out.size() + 1) luaL_argerror(L, arg - 1, "offset out of range");
      const auto at = static_cast<std::size_t>(offset - 1);
      out.InsertVarint(at, out.size() - at);
    } else if (letter == ' ') {
      continue;
    } else if (!PackScalar(L, out, letter, arg++)) {
      luaL_argerror(L, 1, lua_pushfstring(L, "invalid formater: '%c'", letter));
    }
  }
  if (!open.empty()) luaL_argerror(L, 1, "unmatched '(' in format");
}

int UnpackFormat(lua_State* L, Slice& slice, std::string_view format, int firstArg) {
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
    WireReader reader(view.pos, static_cast<std::size_t>(view.end - view.pos));
    bool read = false;
    if (letter == 'c') {
      std::string_view bytes;
      read = reader.TryRaw(static_cast<std::size_t>(luaL_checkinteger(L, arg++)), bytes);
      if (read) lua_pushlstring(L, bytes.data(), bytes.size());
    } else if (IsScalarLetter(letter)) {
      read = UnpackScalar(L, reader, letter);
    } else {
      luaL_argerror(L, 1, lua_pushfstring(L, "invalid formater: '%c'", letter));
    }
    if (!read) {
      lua_pushnil(L);
      return pushed + 1;
    }
    view.pos += reader.Offset();
    ++pushed;
  }
  return pushed;
}

}  // namespace ashen::pb
