// The backup object of the "sqlite" Lua module: an online copy from one connection's database
// into another's, stepped a number of pages at a time.
#pragma once

#include <lua.hpp>
#include <sqlite3.h>

namespace ashen::lua::sqlite {

class SqliteBackup {
 public:
  static constexpr const char* kMetatable = ":sqlite3:bu";

  static void RegisterMetatable(lua_State* L);
  // sqlite3.backup_init(target_db, target_name, source_db, source_name): the backup object, or
  // nothing when SQLite refuses (the error is then on the target connection).
  static int LuaInit(lua_State* L);

 private:
  static SqliteBackup* CheckOpen(lua_State* L);

  static int LuaStep(lua_State* L);
  static int LuaRemaining(lua_State* L);
  static int LuaPageCount(lua_State* L);
  static int LuaFinish(lua_State* L);
  static int LuaCollect(lua_State* L);
  static int LuaToString(lua_State* L);

  sqlite3_backup* handle_ = nullptr;
};

}  // namespace ashen::lua::sqlite
