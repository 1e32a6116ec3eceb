// The module table: its functions, its constants, and the guard against adding keys to it.
#include "platform/lua/modules/sqlite/sqlite_module.h"

#include <sqlite3.h>

#include <string>

#include "platform/lua/modules/sqlite/sqlite_backup.h"
#include "platform/lua/modules/sqlite/sqlite_context.h"
#include "platform/lua/modules/sqlite/sqlite_database.h"
#include "platform/lua/modules/sqlite/sqlite_statement.h"
#include "platform/lua/modules/sqlite/sqlite_values.h"

namespace ashen::lua::sqlite {
namespace {

// The version of the Lua-facing API this module matches.
constexpr const char* kApiVersion = "0.9.5";

struct Constant {
  const char* name;
  int value;
};

constexpr Constant kConstants[] = {
    // result codes
    {"OK", SQLITE_OK}, {"ERROR", SQLITE_ERROR}, {"INTERNAL", SQLITE_INTERNAL},
    {"PERM", SQLITE_PERM}, {"ABORT", SQLITE_ABORT}, {"BUSY", SQLITE_BUSY},
    {"LOCKED", SQLITE_LOCKED}, {"NOMEM", SQLITE_NOMEM}, {"READONLY", SQLITE_READONLY},
    {"INTERRUPT", SQLITE_INTERRUPT}, {"IOERR", SQLITE_IOERR}, {"CORRUPT", SQLITE_CORRUPT},
    {"NOTFOUND", SQLITE_NOTFOUND}, {"FULL", SQLITE_FULL}, {"CANTOPEN", SQLITE_CANTOPEN},
    {"PROTOCOL", SQLITE_PROTOCOL}, {"EMPTY", SQLITE_EMPTY}, {"SCHEMA", SQLITE_SCHEMA},
    {"TOOBIG", SQLITE_TOOBIG}, {"CONSTRAINT", SQLITE_CONSTRAINT}, {"MISMATCH", SQLITE_MISMATCH},
    {"MISUSE", SQLITE_MISUSE}, {"NOLFS", SQLITE_NOLFS}, {"FORMAT", SQLITE_FORMAT},
    {"RANGE", SQLITE_RANGE}, {"NOTADB", SQLITE_NOTADB}, {"ROW", SQLITE_ROW},
    {"DONE", SQLITE_DONE},
    // column types
    {"INTEGER", SQLITE_INTEGER}, {"FLOAT", SQLITE_FLOAT}, {"TEXT", SQLITE_TEXT},
    {"BLOB", SQLITE_BLOB}, {"NULL", SQLITE_NULL},
    // authorizer action codes; update_hook reports INSERT, UPDATE and DELETE with them
    {"CREATE_INDEX", SQLITE_CREATE_INDEX}, {"CREATE_TABLE", SQLITE_CREATE_TABLE},
    {"CREATE_TEMP_INDEX", SQLITE_CREATE_TEMP_INDEX},
    {"CREATE_TEMP_TABLE", SQLITE_CREATE_TEMP_TABLE},
    {"CREATE_TEMP_TRIGGER", SQLITE_CREATE_TEMP_TRIGGER},
    {"CREATE_TEMP_VIEW", SQLITE_CREATE_TEMP_VIEW}, {"CREATE_TRIGGER", SQLITE_CREATE_TRIGGER},
    {"CREATE_VIEW", SQLITE_CREATE_VIEW}, {"DELETE", SQLITE_DELETE},
    {"DROP_INDEX", SQLITE_DROP_INDEX}, {"DROP_TABLE", SQLITE_DROP_TABLE},
    {"DROP_TEMP_INDEX", SQLITE_DROP_TEMP_INDEX}, {"DROP_TEMP_TABLE", SQLITE_DROP_TEMP_TABLE},
    {"DROP_TEMP_TRIGGER", SQLITE_DROP_TEMP_TRIGGER},
    {"DROP_TEMP_VIEW", SQLITE_DROP_TEMP_VIEW}, {"DROP_TRIGGER", SQLITE_DROP_TRIGGER},
    {"DROP_VIEW", SQLITE_DROP_VIEW}, {"INSERT", SQLITE_INSERT}, {"PRAGMA", SQLITE_PRAGMA},
    {"READ", SQLITE_READ}, {"SELECT", SQLITE_SELECT}, {"TRANSACTION", SQLITE_TRANSACTION},
    {"UPDATE", SQLITE_UPDATE}, {"ATTACH", SQLITE_ATTACH}, {"DETACH", SQLITE_DETACH},
    {"ALTER_TABLE", SQLITE_ALTER_TABLE}, {"REINDEX", SQLITE_REINDEX},
    {"ANALYZE", SQLITE_ANALYZE}, {"CREATE_VTABLE", SQLITE_CREATE_VTABLE},
    {"DROP_VTABLE", SQLITE_DROP_VTABLE}, {"FUNCTION", SQLITE_FUNCTION},
    {"SAVEPOINT", SQLITE_SAVEPOINT},
    // open flags
    {"OPEN_READONLY", SQLITE_OPEN_READONLY}, {"OPEN_READWRITE", SQLITE_OPEN_READWRITE},
    {"OPEN_CREATE", SQLITE_OPEN_CREATE}, {"OPEN_URI", SQLITE_OPEN_URI},
    {"OPEN_MEMORY", SQLITE_OPEN_MEMORY}, {"OPEN_NOMUTEX", SQLITE_OPEN_NOMUTEX},
    {"OPEN_FULLMUTEX", SQLITE_OPEN_FULLMUTEX}, {"OPEN_SHAREDCACHE", SQLITE_OPEN_SHAREDCACHE},
    {"OPEN_PRIVATECACHE", SQLITE_OPEN_PRIVATECACHE},
};

// Pushes a database object on a new connection, or nil, code, message.
int OpenDatabase(lua_State* L, const char* filename, int flags) {
  SqliteDatabase* database = SqliteDatabase::Push(L);
  sqlite3* handle = nullptr;
  const int code = sqlite3_open_v2(filename, &handle, flags, nullptr);
  if (code == SQLITE_OK) {
    database->Adopt(handle, true);
    return 1;
  }
  const std::string message = handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(code);
  sqlite3_close(handle);
  lua_pushnil(L);
  lua_pushinteger(L, code);
  lua_pushlstring(L, message.data(), message.size());
  return 3;
}

int LuaOpen(lua_State* L) {
  const char* filename = luaL_checkstring(L, 1);
  const auto flags = static_cast<int>(
      luaL_optinteger(L, 2, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE));
  return OpenDatabase(L, filename, flags);
}

int LuaOpenMemory(lua_State* L) {
  return OpenDatabase(L, ":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

// Wraps a connection opened elsewhere (another Lua state, the host). The object borrows it:
// closing the object leaves the connection to its owner.
int LuaOpenPtr(lua_State* L) {
  luaL_checktype(L, 1, LUA_TLIGHTUSERDATA);
  auto* handle = static_cast<sqlite3*>(lua_touserdata(L, 1));
  luaL_argcheck(L, handle != nullptr && sqlite3_errcode(handle) != SQLITE_MISUSE, 1,
                "not an open sqlite database");
  SqliteDatabase::Push(L)->Adopt(handle, false);
  return 1;
}

int LuaComplete(lua_State* L) {
  lua_pushboolean(L, sqlite3_complete(luaL_checkstring(L, 1)));
  return 1;
}

int LuaVersion(lua_State* L) {
  lua_pushstring(L, sqlite3_libversion());
  return 1;
}

int LuaApiVersion(lua_State* L) {
  lua_pushstring(L, kApiVersion);
  return 1;
}

#ifndef _WIN32
// Returns the previous directory; with an argument (nil included) it also sets a new one.
int LuaTempDirectory(lua_State* L) {
  const bool setting = lua_gettop(L) > 0;
  const char* next = setting ? luaL_optstring(L, 1, nullptr) : nullptr;
  PushOptionalText(L, sqlite3_temp_directory);
  if (!setting) return 1;
  char* copy = nullptr;
  if (next != nullptr) {
    copy = sqlite3_mprintf("%s", next);
    if (copy == nullptr) return luaL_error(L, "out of memory");
  }
  sqlite3_free(sqlite3_temp_directory);
  sqlite3_temp_directory = copy;
  return 1;
}
#endif

int RefuseNewKey(lua_State* L) {
  return luaL_error(L, "attempt to change the sqlite module table (key '%s')",
                    luaL_tolstring(L, 2, nullptr));
}

}  // namespace
}  // namespace ashen::lua::sqlite

int luaopen_lsqlite3(lua_State* L) {
  using namespace ashen::lua::sqlite;
  static const luaL_Reg kFunctions[] = {
      {"open", LuaOpen},
      {"open_memory", LuaOpenMemory},
      {"open_ptr", LuaOpenPtr},
      {"complete", LuaComplete},
      {"version", LuaVersion},
      {"lversion", LuaApiVersion},
#ifndef _WIN32
      {"temp_directory", LuaTempDirectory},
#endif
      {"backup_init", SqliteBackup::LuaInit},
      {nullptr, nullptr},
  };
  SqliteDatabase::RegisterMetatable(L);
  SqliteStatement::RegisterMetatable(L);
  SqliteContext::RegisterMetatable(L);
  SqliteBackup::RegisterMetatable(L);

  luaL_newlib(L, kFunctions);
  for (const Constant& constant : kConstants) {
    lua_pushinteger(L, constant.value);
    lua_setfield(L, -2, constant.name);
  }
  // The table is its own metatable: existing keys may be replaced, new ones are refused.
  lua_pushcfunction(L, RefuseNewKey);
  lua_setfield(L, -2, "__newindex");
  lua_pushvalue(L, -1);
  lua_setmetatable(L, -2);
  return 1;
}
