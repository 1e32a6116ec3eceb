// Statement methods, row getters and the row iterators.
#include "platform/lua/modules/sqlite/sqlite_statement.h"

#include <climits>
#include <new>

#include "platform/lua/modules/sqlite/sqlite_database.h"
#include "platform/lua/modules/sqlite/sqlite_values.h"
#include "platform/lua/modules/sqlite/sqlite_userdata.h"

namespace ashen::lua::sqlite {

class SqliteStatement::RunningScope {
 public:
  explicit RunningScope(SqliteStatement& statement)
      : statement_(statement), call_(*statement.database_) {
    statement_.running_ = true;
  }
  ~RunningScope() { statement_.running_ = false; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  SqliteStatement& statement_;
  SqliteDatabase::ActiveCall call_;
};

SqliteStatement::SqliteStatement(SqliteDatabase& database, bool internal)
    : database_(&database), internal_(internal) {}

SqliteStatement* SqliteStatement::Push(lua_State* L, int databaseIndex, bool internal) {
  databaseIndex = lua_absindex(L, databaseIndex);
  SqliteDatabase* database = SqliteDatabase::CheckOpen(L, databaseIndex);
  void* memory = lua_newuserdatauv(L, sizeof(SqliteStatement), 1);
  auto* statement = new (memory) SqliteStatement(*database, internal);
  luaL_setmetatable(L, kMetatable);
  lua_pushvalue(L, databaseIndex);
  lua_setiuservalue(L, -2, 1);
  return statement;
}

int SqliteStatement::Prepare(const char* sql, size_t length, const char** tail) {
  if (length > static_cast<size_t>(INT_MAX)) return SQLITE_TOOBIG;
  const int code = sqlite3_prepare_v2(database_->Handle(), sql, static_cast<int>(length), &handle_,
                                      tail);
  if (handle_ != nullptr) database_->Attach(this);
  return code;
}

SqliteStatement* SqliteStatement::CheckOpen(lua_State* L, int index) {
  auto* statement = static_cast<SqliteStatement*>(luaL_checkudata(L, index, kMetatable));
  if (statement->handle_ == nullptr) luaL_error(L, "attempt to use closed sqlite statement");
  return statement;
}

int SqliteStatement::Finalize() {
  const int code = sqlite3_finalize(handle_);
  handle_ = nullptr;
  database_->Detach(this);
  database_ = nullptr;
  return code;
}

// SQLite must not see a statement stepped, reset or finalized while it is running it (from a
// function or hook called by that very step); that would pull the statement from under it.
void SqliteStatement::CheckIdle(lua_State* L) const {
  if (running_) luaL_error(L, "cannot use a statement from inside its own step");
}

void SqliteStatement::CheckRow(lua_State* L) const {
  CheckIdle(L);
  if (sqlite3_data_count(handle_) == 0) luaL_error(L, "misuse of function: no current row");
}

int SqliteStatement::CheckColumn(lua_State* L, int index) const {
  const lua_Integer column = luaL_checkinteger(L, index);
  luaL_argcheck(L, column >= 0 && column < sqlite3_column_count(handle_), index,
                "index out of range");
  return static_cast<int>(column);
}

int SqliteStatement::CheckParameter(lua_State* L, int index) const {
  const lua_Integer parameter = luaL_checkinteger(L, index);
  luaL_argcheck(L, parameter >= 1 && parameter <= sqlite3_bind_parameter_count(handle_), index,
                "parameter index out of range");
  return static_cast<int>(parameter);
}

// ---- binding ------------------------------------------------------------------------------

// `:name` and `$name` parameters read the table by name without the prefix; `?`, `?NNN` and
// `@name` parameters read it by position.
int SqliteStatement::BindNames(lua_State* L, int tableIndex) {
  luaL_checktype(L, tableIndex, LUA_TTABLE);
  const int count = sqlite3_bind_parameter_count(handle_);
  for (int parameter = 1; parameter <= count; ++parameter) {
    const char* name = sqlite3_bind_parameter_name(handle_, parameter);
    if (name != nullptr && (name[0] == ':' || name[0] == '$')) {
      lua_getfield(L, tableIndex, name + 1);
    } else {
      lua_geti(L, tableIndex, parameter);
    }
    const int code = BindValue(L, handle_, parameter, -1);
    lua_pop(L, 1);
    if (code != SQLITE_OK) return code;
  }
  return SQLITE_OK;
}

void SqliteStatement::BindArguments(lua_State* L, int firstArgument, int lastArgument) {
  const int given = lastArgument - firstArgument + 1;
  if (given <= 0) return;
  int code = SQLITE_OK;
  const int expected = sqlite3_bind_parameter_count(handle_);
  if (given == 1 && lua_istable(L, firstArgument)) {
    code = BindNames(L, firstArgument);
  } else if (given == expected) {
    for (int parameter = 1; parameter <= expected && code == SQLITE_OK; ++parameter) {
      code = BindValue(L, handle_, parameter, firstArgument + parameter - 1);
    }
  } else {
    luaL_error(L, "expected %d bind values or one table of names, got %d values", expected,
               given);
  }
  if (code != SQLITE_OK) luaL_error(L, "%s", sqlite3_errmsg(sqlite3_db_handle(handle_)));
}

int SqliteStatement::LuaBind(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  const int parameter = statement->CheckParameter(L, 2);
  lua_pushinteger(L, BindValue(L, statement->handle_, parameter, 3));
  return 1;
}

int SqliteStatement::LuaBindBlob(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  const int parameter = statement->CheckParameter(L, 2);
  lua_pushinteger(L, BindBlob(L, statement->handle_, parameter, 3));
  return 1;
}

int SqliteStatement::LuaBindValues(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  const int given = lua_gettop(L) - 1;
  const int expected = sqlite3_bind_parameter_count(statement->handle_);
  if (given != expected) {
    return luaL_error(L, "incorrect number of parameters to bind (%d given, %d to bind)", given,
                      expected);
  }
  for (int parameter = 1; parameter <= expected; ++parameter) {
    const int code = BindValue(L, statement->handle_, parameter, parameter + 1);
    if (code != SQLITE_OK) {
      lua_pushinteger(L, code);
      return 1;
    }
  }
  lua_pushinteger(L, SQLITE_OK);
  return 1;
}

int SqliteStatement::LuaBindNames(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  lua_pushinteger(L, statement->BindNames(L, 2));
  return 1;
}

int SqliteStatement::LuaBindParameterCount(lua_State* L) {
  lua_pushinteger(L, sqlite3_bind_parameter_count(CheckOpen(L, 1)->handle_));
  return 1;
}

int SqliteStatement::LuaBindParameterName(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  const int parameter = statement->CheckParameter(L, 2);
  PushOptionalText(L, sqlite3_bind_parameter_name(statement->handle_, parameter));
  return 1;
}

// ---- running ------------------------------------------------------------------------------

int SqliteStatement::LuaStep(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  statement->CheckIdle(L);
  int code = SQLITE_OK;
  {
    RunningScope running(*statement);
    code = sqlite3_step(statement->handle_);
  }
  lua_pushinteger(L, code);
  return 1;
}

int SqliteStatement::LuaReset(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  statement->CheckIdle(L);
  {
    RunningScope running(*statement);
    sqlite3_reset(statement->handle_);
  }
  lua_pushinteger(L, sqlite3_errcode(sqlite3_db_handle(statement->handle_)));
  return 1;
}

int SqliteStatement::LuaFinalize(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  statement->CheckIdle(L);
  lua_pushinteger(L, statement->Finalize());
  return 1;
}

// Collection and to-be-closed scopes finalize quietly; a statement already finalized stays so.
int SqliteStatement::LuaCollect(lua_State* L) {
  auto* statement = static_cast<SqliteStatement*>(luaL_checkudata(L, 1, kMetatable));
  if (statement->handle_ != nullptr && !statement->running_) statement->Finalize();
  return 0;
}

int SqliteStatement::LuaToString(lua_State* L) {
  const auto* statement = static_cast<SqliteStatement*>(luaL_checkudata(L, 1, kMetatable));
  return PushObjectName(L, "virtual machine", statement->handle_);
}

int SqliteStatement::LuaIsOpen(lua_State* L) {
  auto* statement = static_cast<SqliteStatement*>(luaL_checkudata(L, 1, kMetatable));
  lua_pushboolean(L, statement->handle_ != nullptr);
  return 1;
}

int SqliteStatement::LuaColumns(lua_State* L) {
  lua_pushinteger(L, sqlite3_column_count(CheckOpen(L, 1)->handle_));
  return 1;
}

int SqliteStatement::LuaLastInsertRowid(lua_State* L) {
  lua_pushinteger(L, sqlite3_last_insert_rowid(sqlite3_db_handle(CheckOpen(L, 1)->handle_)));
  return 1;
}

// ---- rows ---------------------------------------------------------------------------------

void SqliteStatement::PushArrayRow(lua_State* L) const {
  const int columns = sqlite3_data_count(handle_);
  lua_createtable(L, columns, 0);
  for (int column = 0; column < columns; ++column) {
    PushColumn(L, handle_, column);
    lua_rawseti(L, -2, column + 1);
  }
}

void SqliteStatement::PushNamedRow(lua_State* L) const {
  const int columns = sqlite3_data_count(handle_);
  lua_createtable(L, 0, columns);
  for (int column = 0; column < columns; ++column) {
    const char* name = sqlite3_column_name(handle_, column);
    if (name == nullptr) return static_cast<void>(luaL_error(L, "out of memory"));
    PushColumn(L, handle_, column);
    lua_setfield(L, -2, name);
  }
}

int SqliteStatement::PushUnpackedRow(lua_State* L) const {
  const int columns = sqlite3_data_count(handle_);
  luaL_checkstack(L, columns, "too many columns");
  for (int column = 0; column < columns; ++column) PushColumn(L, handle_, column);
  return columns;
}

int SqliteStatement::LuaGetValue(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  statement->CheckRow(L);
  const lua_Integer column = luaL_checkinteger(L, 2);
  luaL_argcheck(L, column >= 0 && column < sqlite3_data_count(statement->handle_), 2,
                "index out of range");
  PushColumn(L, statement->handle_, static_cast<int>(column));
  return 1;
}

int SqliteStatement::LuaGetValues(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  statement->CheckRow(L);
  statement->PushArrayRow(L);
  return 1;
}

int SqliteStatement::LuaGetUnpackedValues(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  statement->CheckRow(L);
  return statement->PushUnpackedRow(L);
}

int SqliteStatement::LuaGetNamedValues(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  statement->CheckRow(L);
  statement->PushNamedRow(L);
  return 1;
}

// ---- column names and declared types -------------------------------------------------------

int SqliteStatement::LuaGetName(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  PushOptionalText(L, sqlite3_column_name(statement->handle_, statement->CheckColumn(L, 2)));
  return 1;
}

int SqliteStatement::LuaGetType(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  PushOptionalText(L, sqlite3_column_decltype(statement->handle_, statement->CheckColumn(L, 2)));
  return 1;
}

template <typename ColumnText>
int SqliteStatement::PushColumnTexts(lua_State* L, RowShape shape,
                                     ColumnText&& columnText) const {
  const int columns = sqlite3_column_count(handle_);
  if (shape == RowShape::Unpacked) {
    luaL_checkstack(L, columns, "too many columns");
    for (int column = 0; column < columns; ++column) PushOptionalText(L, columnText(column));
    return columns;
  }
  lua_createtable(L, shape == RowShape::Array ? columns : 0,
                  shape == RowShape::Named ? columns : 0);
  for (int column = 0; column < columns; ++column) {
    PushOptionalText(L, columnText(column));
    if (shape == RowShape::Array) {
      lua_rawseti(L, -2, column + 1);
      continue;
    }
    const char* name = sqlite3_column_name(handle_, column);
    if (name == nullptr) return luaL_error(L, "out of memory");
    lua_setfield(L, -2, name);
  }
  return 1;
}

int SqliteStatement::LuaGetNames(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  return statement->PushColumnTexts(L, RowShape::Array, [statement](int column) {
    return sqlite3_column_name(statement->handle_, column);
  });
}

int SqliteStatement::LuaGetUnpackedNames(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  return statement->PushColumnTexts(L, RowShape::Unpacked, [statement](int column) {
    return sqlite3_column_name(statement->handle_, column);
  });
}

int SqliteStatement::LuaGetTypes(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  return statement->PushColumnTexts(L, RowShape::Array, [statement](int column) {
    return sqlite3_column_decltype(statement->handle_, column);
  });
}

int SqliteStatement::LuaGetUnpackedTypes(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  return statement->PushColumnTexts(L, RowShape::Unpacked, [statement](int column) {
    return sqlite3_column_decltype(statement->handle_, column);
  });
}

int SqliteStatement::LuaGetNamedTypes(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  return statement->PushColumnTexts(L, RowShape::Named, [statement](int column) {
    return sqlite3_column_decltype(statement->handle_, column);
  });
}

// ---- iterators ----------------------------------------------------------------------------

bool SqliteStatement::StepForIterator(lua_State* L) {
  CheckIdle(L);
  int code = SQLITE_OK;
  {
    RunningScope running(*this);
    code = sqlite3_step(handle_);
  }
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) {
    if (internal_) {
      Finalize();
    } else {
      RunningScope running(*this);
      sqlite3_reset(handle_);
    }
    return false;
  }
  lua_pushstring(L, sqlite3_errmsg(sqlite3_db_handle(handle_)));
  if (internal_) Finalize();
  return lua_error(L);
}

int SqliteStatement::IterateArray(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  if (!statement->StepForIterator(L)) return 0;
  statement->PushArrayRow(L);
  return 1;
}

int SqliteStatement::IterateNamed(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  if (!statement->StepForIterator(L)) return 0;
  statement->PushNamedRow(L);
  return 1;
}

int SqliteStatement::IterateUnpacked(lua_State* L) {
  SqliteStatement* statement = CheckOpen(L, 1);
  if (!statement->StepForIterator(L)) return 0;
  return statement->PushUnpackedRow(L);
}

int SqliteStatement::PushIterator(lua_State* L, int index, RowShape shape) {
  index = lua_absindex(L, index);
  SqliteStatement* statement = CheckOpen(L, index);
  switch (shape) {
    case RowShape::Array:
      lua_pushcfunction(L, IterateArray);
      break;
    case RowShape::Named:
      lua_pushcfunction(L, IterateNamed);
      break;
    case RowShape::Unpacked:
      lua_pushcfunction(L, IterateUnpacked);
      break;
  }
  lua_pushvalue(L, index);
  if (!statement->internal_) return 2;
  lua_pushnil(L);
  lua_pushvalue(L, index);
  return 4;
}

int SqliteStatement::LuaRows(lua_State* L) { return PushIterator(L, 1, RowShape::Array); }
int SqliteStatement::LuaNamedRows(lua_State* L) { return PushIterator(L, 1, RowShape::Named); }
int SqliteStatement::LuaUnpackedRows(lua_State* L) {
  return PushIterator(L, 1, RowShape::Unpacked);
}

// ---- metatable ----------------------------------------------------------------------------

void SqliteStatement::RegisterMetatable(lua_State* L) {
  static const luaL_Reg kMethods[] = {
      {"step", LuaStep},
      {"reset", LuaReset},
      {"finalize", LuaFinalize},
      {"isopen", LuaIsOpen},
      {"columns", LuaColumns},
      {"bind", LuaBind},
      {"bind_blob", LuaBindBlob},
      {"bind_values", LuaBindValues},
      {"bind_names", LuaBindNames},
      {"bind_parameter_count", LuaBindParameterCount},
      {"bind_parameter_name", LuaBindParameterName},
      {"get_value", LuaGetValue},
      {"get_values", LuaGetValues},
      {"idata", LuaGetValues},
      {"get_uvalues", LuaGetUnpackedValues},
      {"get_named_values", LuaGetNamedValues},
      {"data", LuaGetNamedValues},
      {"get_name", LuaGetName},
      {"get_type", LuaGetType},
      {"get_names", LuaGetNames},
      {"inames", LuaGetNames},
      {"get_unames", LuaGetUnpackedNames},
      {"get_types", LuaGetTypes},
      {"itypes", LuaGetTypes},
      {"get_utypes", LuaGetUnpackedTypes},
      {"get_named_types", LuaGetNamedTypes},
      {"type", LuaGetNamedTypes},
      {"rows", LuaRows},
      {"nrows", LuaNamedRows},
      {"urows", LuaUnpackedRows},
      {"last_insert_rowid", LuaLastInsertRowid},
      {"__gc", LuaCollect},
      {"__close", LuaCollect},
      {"__tostring", LuaToString},
      {nullptr, nullptr},
  };
  RegisterMethods(L, kMetatable, kMethods);
}

}  // namespace ashen::lua::sqlite
