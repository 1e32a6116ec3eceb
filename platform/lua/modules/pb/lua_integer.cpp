// Integer conversions for the pb modules.
#include "platform/lua/modules/pb/lua_integer.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace ashen::pb {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool FloatToBits(lua_Number number, std::uint64_t& bits) {
  // The range of an int64 or uint64; 2^64 itself is out.
  constexpr lua_Number kTwo63 = 9223372036854775808.0;
  if (!(number == std::floor(number)) || number < -kTwo63 || number >= 2 * kTwo63) return false;
  bits = number < kTwo63 ? static_cast<std::uint64_t>(static_cast<std::int64_t>(number))
                         : static_cast<std::uint64_t>(number);
  return true;
}

}  // namespace

bool ParseIntegerText(std::string_view text, std::uint64_t& bits) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '#') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  unsigned base = 10;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == text.size()) return false;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0 || static_cast<unsigned>(digit) >= base) return false;
    if (value > (UINT64_MAX - static_cast<unsigned>(digit)) / base) return false;
    value = value * base + static_cast<unsigned>(digit);
  }
  bits = negative ? ~value + 1 : value;
  return true;
}

bool ToIntegerBits(lua_State* L, int index, std::uint64_t& bits) { return ToIntegerBits(L, index, lua_type(L, index), bits); }

bool ToIntegerBits(lua_State* L, int index, int luaType, std::uint64_t& bits) {
  switch (luaType) {
    case LUA_TNUMBER: {
      // Integers and the floats that are exactly one in one call; the rest (up to 2^64) below.
      int isInteger = 0;
      const lua_Integer value = lua_tointegerx(L, index, &isInteger);
      if (isInteger != 0) {
        bits = static_cast<std::uint64_t>(value);
        return true;
      }
      return FloatToBits(lua_tonumber(L, index), bits);
    }
    case LUA_TSTRING: {
      std::size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      if (ParseIntegerText(std::string_view(text, length), bits)) return true;
      // Text such as "1e3" or " 12 " that Lua itself reads as a number.
      int isNumber = 0;
      const lua_Number number = lua_tonumberx(L, index, &isNumber);
      return isNumber != 0 && FloatToBits(number, bits);
    }
    default:
      return false;
  }
}

std::uint64_t CheckIntegerBits(lua_State* L, int arg) {
  std::uint64_t bits = 0;
  if (!ToIntegerBits(L, arg, bits)) {
    luaL_argerror(L, arg, lua_pushfstring(L, "integer expected, got %s", luaL_typename(L, arg)));
  }
  return bits;
}

namespace {

bool FitsNumber(std::int64_t value) { return value >= INT32_MIN && value <= static_cast<std::int64_t>(UINT32_MAX); }

void PushText(lua_State* L, bool negative, std::uint64_t magnitude, Int64Mode mode) {
  char text[32];
  if (mode == Int64Mode::HexString) {
    std::snprintf(text, sizeof text, "#%s0x%" PRIx64, negative ? "-" : "", magnitude);
  } else {
    std::snprintf(text, sizeof text, "#%s%" PRIu64, negative ? "-" : "", magnitude);
  }
  lua_pushstring(L, text);
}

}  // namespace

void PushInt64(lua_State* L, std::int64_t value, Int64Mode mode) {
  if (mode == Int64Mode::Number || FitsNumber(value)) {
    lua_pushinteger(L, static_cast<lua_Integer>(value));
    return;
  }
  const bool negative = value < 0;
  const auto bits = static_cast<std::uint64_t>(value);
  PushText(L, negative, negative ? ~bits + 1 : bits, mode);
}

void PushUInt64(lua_State* L, std::uint64_t value, Int64Mode mode) {
  if (mode == Int64Mode::Number || value <= UINT32_MAX) {
    lua_pushinteger(L, static_cast<lua_Integer>(value));
    return;
  }
  PushText(L, false, value, mode);
}

}  // namespace ashen::pb
