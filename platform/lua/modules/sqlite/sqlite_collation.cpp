// Collations that call Lua on the main thread.
#include "platform/lua/modules/sqlite/sqlite_collation.h"

#include <cstddef>

#include "platform/lua/modules/sqlite/sqlite_callback.h"

namespace ashen::lua::sqlite {

SqliteCollation::~SqliteCollation() { luaL_unref(mainThread_, LUA_REGISTRYINDEX, function_); }

int SqliteCollation::Create(lua_State* L, sqlite3* database, const char* name,
                            int functionIndex) {
  if (lua_isnoneornil(L, functionIndex)) {
    return sqlite3_create_collation_v2(database, name, SQLITE_UTF8, nullptr, nullptr, nullptr);
  }
  luaL_checktype(L, functionIndex, LUA_TFUNCTION);
  lua_pushvalue(L, functionIndex);
  auto* collation = new SqliteCollation(MainThreadOf(L), luaL_ref(L, LUA_REGISTRYINDEX));
  const int code =
      sqlite3_create_collation_v2(database, name, SQLITE_UTF8, collation, Compare, Destroy);
  // Unlike function registration, a failed collation registration leaves the data to us.
  if (code != SQLITE_OK) delete collation;
  return code;
}

int SqliteCollation::Compare(void* collation, int leftLength, const void* left, int rightLength,
                             const void* right) {
  auto* self = static_cast<SqliteCollation*>(collation);
  int order = 0;
  ProtectedCall(self->mainThread_, 0, [&](lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, self->function_);
    lua_pushlstring(L, static_cast<const char*>(left), static_cast<size_t>(leftLength));
    lua_pushlstring(L, static_cast<const char*>(right), static_cast<size_t>(rightLength));
    lua_call(L, 2, 1);
    const lua_Number result = lua_tonumber(L, -1);
    order = result < 0 ? -1 : (result > 0 ? 1 : 0);
  });
  return order;
}

void SqliteCollation::Destroy(void* collation) { delete static_cast<SqliteCollation*>(collation); }

}  // namespace ashen::lua::sqlite
