// Backup methods. The backup keeps both database objects alive while it runs.
#include "platform/lua/modules/sqlite/sqlite_backup.h"

#include <new>

#include "platform/lua/modules/sqlite/sqlite_database.h"
#include "platform/lua/modules/sqlite/sqlite_userdata.h"

namespace ashen::lua::sqlite {

int SqliteBackup::LuaInit(lua_State* L) {
  SqliteDatabase* target = SqliteDatabase::CheckOpen(L, 1);
  const char* targetName = luaL_checkstring(L, 2);
  SqliteDatabase* source = SqliteDatabase::CheckOpen(L, 3);
  const char* sourceName = luaL_checkstring(L, 4);
  void* memory = lua_newuserdatauv(L, sizeof(SqliteBackup), 2);
  auto* backup = new (memory) SqliteBackup();
  luaL_setmetatable(L, kMetatable);
  lua_pushvalue(L, 1);
  lua_setiuservalue(L, -2, 1);
  lua_pushvalue(L, 3);
  lua_setiuservalue(L, -2, 2);
  backup->handle_ = sqlite3_backup_init(target->Handle(), targetName, source->Handle(), sourceName);
  return backup->handle_ == nullptr ? 0 : 1;
}

SqliteBackup* SqliteBackup::CheckOpen(lua_State* L) {
  auto* backup = static_cast<SqliteBackup*>(luaL_checkudata(L, 1, kMetatable));
  if (backup->handle_ == nullptr) luaL_error(L, "attempt to use closed sqlite backup");
  return backup;
}

int SqliteBackup::LuaStep(lua_State* L) {
  SqliteBackup* backup = CheckOpen(L);
  const auto pages = static_cast<int>(luaL_optinteger(L, 2, -1));
  lua_pushinteger(L, sqlite3_backup_step(backup->handle_, pages));
  return 1;
}

int SqliteBackup::LuaRemaining(lua_State* L) {
  lua_pushinteger(L, sqlite3_backup_remaining(CheckOpen(L)->handle_));
  return 1;
}

int SqliteBackup::LuaPageCount(lua_State* L) {
  lua_pushinteger(L, sqlite3_backup_pagecount(CheckOpen(L)->handle_));
  return 1;
}

int SqliteBackup::LuaFinish(lua_State* L) {
  SqliteBackup* backup = CheckOpen(L);
  lua_pushinteger(L, sqlite3_backup_finish(backup->handle_));
  backup->handle_ = nullptr;
  return 1;
}

int SqliteBackup::LuaCollect(lua_State* L) {
  auto* backup = static_cast<SqliteBackup*>(luaL_checkudata(L, 1, kMetatable));
  if (backup->handle_ != nullptr) sqlite3_backup_finish(backup->handle_);
  backup->handle_ = nullptr;
  return 0;
}

int SqliteBackup::LuaToString(lua_State* L) {
  const auto* backup = static_cast<SqliteBackup*>(luaL_checkudata(L, 1, kMetatable));
  return PushObjectName(L, "backup", backup->handle_);
}

void SqliteBackup::RegisterMetatable(lua_State* L) {
  static const luaL_Reg kMethods[] = {
      {"step", LuaStep},
      {"remaining", LuaRemaining},
      {"pagecount", LuaPageCount},
      {"finish", LuaFinish},
      {"__gc", LuaCollect},
      {"__close", LuaCollect},
      {"__tostring", LuaToString},
      {nullptr, nullptr},
  };
  RegisterMethods(L, kMetatable, kMethods);
}

}  // namespace ashen::lua::sqlite
