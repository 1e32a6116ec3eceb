// Shared argument handling of the pb modules.
#include "platform/lua/modules/pb/lua_objects.h"

#include <cstdio>
#include <memory>
#include <new>

namespace ashen::pb {

Buffer* TestBuffer(lua_State* L, int index) { return static_cast<Buffer*>(luaL_testudata(L, index, kBufferMetatable)); }

Slice* TestSlice(lua_State* L, int index) { return static_cast<Slice*>(luaL_testudata(L, index, kSliceMetatable)); }

std::string_view CheckData(lua_State* L, int index) {
  if (lua_type(L, index) == LUA_TSTRING) {
    std::size_t length = 0;
    const char* bytes = lua_tolstring(L, index, &length);
    return {bytes, length};
  }
  if (Buffer* buffer = TestBuffer(L, index)) return buffer->view();
  if (Slice* slice = TestSlice(L, index)) return slice->remaining();
  luaL_argerror(L, index, lua_pushfstring(L, "string/buffer/slice expected, got %s", luaL_typename(L, index)));
  return {};
}

namespace {
// A 1-based position, negative from the end, clamped into [0, length] as a 0-based offset.
std::size_t Position(lua_Integer position, std::size_t length, bool isEnd) {
  const auto size = static_cast<lua_Integer>(length);
  if (position < 0) position = size + position + 1;
  if (!isEnd) --position;  // the first byte included, as a 0-based offset
  if (position < 0) return 0;
  return position > size ? length : static_cast<std::size_t>(position);
}
}  // namespace

void CheckRange(lua_State* L, int firstArg, std::size_t length, std::size_t& begin, std::size_t& end) {
  begin = Position(luaL_optinteger(L, firstArg, 1), length, false);
  end = Position(luaL_optinteger(L, firstArg + 1, -1), length, true);
  if (end < begin) end = begin;
}

void PushObjectMetatable(lua_State* L, const char* name, const luaL_Reg* functions, lua_CFunction constructor) {
  if (luaL_newmetatable(L, name) == 0) return;
  luaL_setfuncs(L, functions, 0);
  lua_pushvalue(L, -1);
  lua_setfield(L, -2, "__index");
  lua_createtable(L, 0, 1);
  lua_pushcfunction(L, constructor);
  lua_setfield(L, -2, "__call");
  lua_setmetatable(L, -2);
}

Buffer* NewBuffer(lua_State* L) {
  auto* buffer = static_cast<Buffer*>(lua_newuserdatauv(L, sizeof(Buffer), 0));
  new (buffer) Buffer();
  PushBufferMetatable(L);
  lua_setmetatable(L, -2);
  return buffer;
}

Slice* NewSlice(lua_State* L, const char* data, std::size_t size, int owner) {
  owner = owner == 0 ? 0 : lua_absindex(L, owner);
  auto* slice = static_cast<Slice*>(lua_newuserdatauv(L, sizeof(Slice), 1));
  new (slice) Slice();
  PushSliceMetatable(L);
  lua_setmetatable(L, -2);
  slice->Reset(data, 0, size);
  if (owner != 0) {
    lua_pushvalue(L, owner);
    lua_setiuservalue(L, -2, 1);
  }
  return slice;
}

void PushHex(lua_State* L, std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  luaL_Buffer out;
  luaL_buffinit(L, &out);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) luaL_addchar(&out, ' ');
    const auto byte = static_cast<unsigned char>(bytes[i]);
    luaL_addchar(&out, digits[byte >> 4]);
    luaL_addchar(&out, digits[byte & 15]);
  }
  luaL_pushresult(&out);
}

void PushFromHex(lua_State* L, std::string_view text) {
  luaL_Buffer out;
  luaL_buffinit(L, &out);
  int high = -1;
  for (const char c : text) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    else if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    if (value < 0) continue;
    if (high < 0) {
      high = value;
    } else {
      luaL_addchar(&out, static_cast<char>((high << 4) | value));
      high = -1;
    }
  }
  luaL_pushresult(&out);
}

bool PushFileContent(lua_State* L, const char* name) {
  using File = std::unique_ptr<FILE, int (*)(FILE*)>;
  File file = name == nullptr ? File(stdin, [](FILE*) { return 0; }) : File(std::fopen(name, "rb"), std::fclose);
  if (!file) {
    luaL_fileresult(L, 0, name);
    return false;
  }
  luaL_Buffer content;
  luaL_buffinit(L, &content);
  std::size_t read = 0;
  do {
    char* chunk = luaL_prepbuffer(&content);
    read = std::fread(chunk, 1, LUAL_BUFFERSIZE, file.get());
    luaL_addsize(&content, read);
  } while (read == LUAL_BUFFERSIZE);
  if (std::ferror(file.get()) != 0) {
    luaL_pushresult(&content);
    lua_pop(L, 1);
    luaL_fileresult(L, 0, name);
    return false;
  }
  luaL_pushresult(&content);
  return true;
}

namespace {
std::string_view CheckDataRange(lua_State* L) {
  const std::string_view bytes = CheckData(L, 1);
  std::size_t begin = 0;
  std::size_t end = 0;
  CheckRange(L, 2, bytes.size(), begin, end);
  return bytes.substr(begin, end - begin);
}
}  // namespace

int DataToHex(lua_State* L) {
  PushHex(L, CheckDataRange(L));
  return 1;
}

int DataFromHex(lua_State* L) {
  PushFromHex(L, CheckDataRange(L));
  return 1;
}

int DataResult(lua_State* L) {
  const std::string_view bytes = CheckDataRange(L);
  lua_pushlstring(L, bytes.data(), bytes.size());
  return 1;
}

}  // namespace ashen::pb
