// The statement object of the "sqlite" Lua module: one prepared statement, its bindings, its
// row getters and the generic-for iterators over its rows.
#pragma once

#include <lua.hpp>
#include <sqlite3.h>

#include <cstddef>

namespace ashen::lua::sqlite {

class SqliteDatabase;

// What one iterator step hands to the loop: an array, a table keyed by column name, or the
// column values themselves.
enum class RowShape { Array, Named, Unpacked };

class SqliteStatement {
 public:
  static constexpr const char* kMetatable = ":sqlite3:vm";

  static void RegisterMetatable(lua_State* L);
  // Pushes an unprepared (closed) statement object of the database object at databaseIndex,
  // which the statement keeps alive. Internal statements are the iterators' own. Preparing
  // into an object that already exists means a failed allocation cannot leak a handle.
  static SqliteStatement* Push(lua_State* L, int databaseIndex, bool internal);
  // Prepares the first statement of the SQL text; returns SQLite's code. The object stays
  // closed when preparing fails or the text holds no statement.
  int Prepare(const char* sql, size_t length, const char** tail);
  bool IsOpen() const { return handle_ != nullptr; }
  static SqliteStatement* CheckOpen(lua_State* L, int index);

  // Binds the extra arguments of an iterator call, in slots firstArgument..lastArgument:
  // nothing, exactly one value per parameter, or one table bound by names. Raises for anything
  // else or when SQLite refuses a value.
  void BindArguments(lua_State* L, int firstArgument, int lastArgument);
  // Pushes the generic-for values over the statement at `index` and returns their count. An
  // internal statement also comes as the to-be-closed value, so leaving the loop early
  // finalizes it.
  static int PushIterator(lua_State* L, int index, RowShape shape);

  bool IsInternal() const { return internal_; }
  bool IsRunning() const { return running_; }
  // Finalizes the statement and detaches it from its database; returns SQLite's code.
  int Finalize();

 private:
  friend class SqliteDatabase;

  SqliteStatement(SqliteDatabase& database, bool internal);

  // Marks the statement as being inside SQLite, where a callback must not finalize or reset it.
  class RunningScope;

  void CheckIdle(lua_State* L) const;
  void CheckRow(lua_State* L) const;
  int CheckColumn(lua_State* L, int index) const;
  int CheckParameter(lua_State* L, int index) const;
  int BindNames(lua_State* L, int tableIndex);
  // Steps once for an iterator: true with a row, false at the end (after resetting, or
  // finalizing an internal statement). Raises on errors.
  bool StepForIterator(lua_State* L);
  void PushArrayRow(lua_State* L) const;
  void PushNamedRow(lua_State* L) const;
  int PushUnpackedRow(lua_State* L) const;
  template <typename ColumnText>
  int PushColumnTexts(lua_State* L, RowShape shape, ColumnText&& columnText) const;

  static int LuaStep(lua_State* L);
  static int LuaReset(lua_State* L);
  static int LuaFinalize(lua_State* L);
  static int LuaCollect(lua_State* L);
  static int LuaToString(lua_State* L);
  static int LuaIsOpen(lua_State* L);
  static int LuaColumns(lua_State* L);
  static int LuaBind(lua_State* L);
  static int LuaBindBlob(lua_State* L);
  static int LuaBindValues(lua_State* L);
  static int LuaBindNames(lua_State* L);
  static int LuaBindParameterCount(lua_State* L);
  static int LuaBindParameterName(lua_State* L);
  static int LuaGetValue(lua_State* L);
  static int LuaGetValues(lua_State* L);
  static int LuaGetUnpackedValues(lua_State* L);
  static int LuaGetNamedValues(lua_State* L);
  static int LuaGetName(lua_State* L);
  static int LuaGetType(lua_State* L);
  static int LuaGetNames(lua_State* L);
  static int LuaGetUnpackedNames(lua_State* L);
  static int LuaGetTypes(lua_State* L);
  static int LuaGetUnpackedTypes(lua_State* L);
  static int LuaGetNamedTypes(lua_State* L);
  static int LuaRows(lua_State* L);
  static int LuaNamedRows(lua_State* L);
  static int LuaUnpackedRows(lua_State* L);
  static int LuaLastInsertRowid(lua_State* L);
  static int IterateArray(lua_State* L);
  static int IterateNamed(lua_State* L);
  static int IterateUnpacked(lua_State* L);

  sqlite3_stmt* handle_ = nullptr;
  SqliteDatabase* database_;
  bool internal_;
  bool running_ = false;
  SqliteStatement* previous_ = nullptr;
  SqliteStatement* next_ = nullptr;
};

}  // namespace ashen::lua::sqlite
