// Value conversions between Lua and SQLite.
#include "platform/lua/modules/sqlite/sqlite_values.h"

#include <cstddef>

namespace ashen::lua::sqlite {
namespace {

void PushBytes(lua_State* L, const void* bytes, int length) {
  lua_pushlstring(L, static_cast<const char*>(bytes), static_cast<size_t>(length));
}

}  // namespace

void PushColumn(lua_State* L, sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      lua_pushinteger(L, sqlite3_column_int64(statement, column));
      return;
    case SQLITE_FLOAT:
      lua_pushnumber(L, sqlite3_column_double(statement, column));
      return;
    case SQLITE_TEXT: {
      // The pointer must be fetched before the length: fetching it may convert the value.
      const unsigned char* text = sqlite3_column_text(statement, column);
      PushBytes(L, text, sqlite3_column_bytes(statement, column));
      return;
    }
    case SQLITE_BLOB: {
      const void* blob = sqlite3_column_blob(statement, column);
      PushBytes(L, blob, sqlite3_column_bytes(statement, column));
      return;
    }
    default:
      lua_pushnil(L);
  }
}

void PushValue(lua_State* L, sqlite3_value* value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
      lua_pushinteger(L, sqlite3_value_int64(value));
      return;
    case SQLITE_FLOAT:
      lua_pushnumber(L, sqlite3_value_double(value));
      return;
    case SQLITE_TEXT: {
      const unsigned char* text = sqlite3_value_text(value);
      PushBytes(L, text, sqlite3_value_bytes(value));
      return;
    }
    case SQLITE_BLOB: {
      const void* blob = sqlite3_value_blob(value);
      PushBytes(L, blob, sqlite3_value_bytes(value));
      return;
    }
    default:
      lua_pushnil(L);
  }
}

void PushOptionalText(lua_State* L, const char* text) {
  if (text == nullptr) {
    lua_pushnil(L);
  } else {
    lua_pushstring(L, text);
  }
}

int BindValue(lua_State* L, sqlite3_stmt* statement, int parameter, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL:
      return sqlite3_bind_null(statement, parameter);
    case LUA_TBOOLEAN:
      return sqlite3_bind_int(statement, parameter, lua_toboolean(L, index));
    case LUA_TNUMBER:
      if (lua_isinteger(L, index)) {
        return sqlite3_bind_int64(statement, parameter, lua_tointeger(L, index));
      }
      return sqlite3_bind_double(statement, parameter, lua_tonumber(L, index));
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      return sqlite3_bind_text64(statement, parameter, text, length, SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    default:
      return luaL_error(L, "cannot bind a %s value to parameter %d", luaL_typename(L, index),
                        parameter);
  }
}

int BindBlob(lua_State* L, sqlite3_stmt* statement, int parameter, int index) {
  size_t length = 0;
  const char* bytes = luaL_checklstring(L, index, &length);
  return sqlite3_bind_blob64(statement, parameter, bytes, length, SQLITE_TRANSIENT);
}

void SetResult(lua_State* L, sqlite3_context* context, int index) {
  switch (lua_type(L, index)) {
    case LUA_TNONE:
    case LUA_TNIL:
      sqlite3_result_null(context);
      return;
    case LUA_TNUMBER:
      if (lua_isinteger(L, index)) {
        sqlite3_result_int64(context, lua_tointeger(L, index));
      } else {
        sqlite3_result_double(context, lua_tonumber(L, index));
      }
      return;
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      sqlite3_result_text64(context, text, length, SQLITE_TRANSIENT, SQLITE_UTF8);
      return;
    }
    default:
      luaL_error(L, "cannot return a %s value from an SQL function", luaL_typename(L, index));
  }
}

}  // namespace ashen::lua::sqlite
