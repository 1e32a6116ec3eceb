// Collations written in Lua: func(a, b) returns a negative number, zero or a positive number.
#pragma once

#include <lua.hpp>
#include <sqlite3.h>

namespace ashen::lua::sqlite {

class SqliteCollation {
 public:
  // Registers the function at functionIndex under `name`, or removes the collation when that
  // value is nil. Returns SQLite's result code.
  static int Create(lua_State* L, sqlite3* database, const char* name, int functionIndex);

  SqliteCollation(const SqliteCollation&) = delete;
  SqliteCollation& operator=(const SqliteCollation&) = delete;

 private:
  SqliteCollation(lua_State* mainThread, int function)
      : mainThread_(mainThread), function_(function) {}
  ~SqliteCollation();

  // A Lua error or a result that is not a number compares as equal.
  static int Compare(void* collation, int leftLength, const void* left, int rightLength,
                     const void* right);
  static void Destroy(void* collation);

  lua_State* mainThread_;
  int function_;
};

}  // namespace ashen::lua::sqlite
