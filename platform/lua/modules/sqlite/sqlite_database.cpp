// Database methods, hooks and handlers.
#include "platform/lua/modules/sqlite/sqlite_database.h"

#include <cstddef>
#include <new>
#include <string>

#include "platform/log/engine_log.h"
#include "platform/lua/modules/sqlite/sqlite_collation.h"
#include "platform/lua/modules/sqlite/sqlite_function.h"
#include "platform/lua/modules/sqlite/sqlite_statement.h"
#include "platform/lua/modules/sqlite/sqlite_userdata.h"
#include "platform/lua/modules/sqlite/sqlite_values.h"

namespace ashen::lua::sqlite {
namespace {

SqliteDatabase* ToDatabase(lua_State* L) {
  return static_cast<SqliteDatabase*>(luaL_checkudata(L, 1, SqliteDatabase::kMetatable));
}

// Takes the function at functionIndex and the value after it for `callback`, or clears the
// callback when that argument is nil or missing. Returns whether a callback is now set.
bool SetCallback(lua_State* L, LuaCallback& callback, int functionIndex) {
  if (lua_isnoneornil(L, functionIndex)) {
    callback.Clear(L);
    return false;
  }
  luaL_checktype(L, functionIndex, LUA_TFUNCTION);
  callback.Set(L, functionIndex, functionIndex + 1);
  return true;
}

// One row of exec's callback; the Lua values live at fixed slots of exec's own frame.
constexpr int kExecFunction = 3;
constexpr int kExecData = 4;
constexpr int kExecValues = 5;
constexpr int kExecNames = 6;

int OnExecRow(void* state, int columns, char** values, char** names) {
  auto* L = static_cast<lua_State*>(state);
  if (!lua_checkstack(L, 6)) return 1;
  for (int slot : {kExecFunction, kExecData, kExecValues, kExecNames}) lua_pushvalue(L, slot);
  bool keepGoing = false;
  ProtectedCall(L, 4, [&](lua_State* call) {
    for (int column = 0; column < columns; ++column) {
      PushOptionalText(call, values[column]);
      lua_rawseti(call, 3, column + 1);
      PushOptionalText(call, names[column]);
      lua_rawseti(call, 4, column + 1);
    }
    lua_pushvalue(call, 1);
    lua_pushvalue(call, 2);
    lua_pushinteger(call, columns);
    lua_pushvalue(call, 3);
    lua_pushvalue(call, 4);
    lua_call(call, 4, 1);
    // Only the number 0 continues: no result, or any other one, stops the statement.
    keepGoing = lua_type(call, -1) == LUA_TNUMBER && lua_tonumber(call, -1) == 0;
  });
  return keepGoing ? 0 : 1;
}

}  // namespace

SqliteDatabase* SqliteDatabase::Push(lua_State* L) {
  void* memory = lua_newuserdatauv(L, sizeof(SqliteDatabase), 0);
  auto* database = new (memory) SqliteDatabase(MainThreadOf(L));
  luaL_setmetatable(L, kMetatable);
  return database;
}

void SqliteDatabase::Adopt(sqlite3* handle, bool ownsHandle) {
  handle_ = handle;
  ownsHandle_ = ownsHandle;
}

SqliteDatabase* SqliteDatabase::CheckOpen(lua_State* L, int index) {
  auto* database = static_cast<SqliteDatabase*>(luaL_checkudata(L, index, kMetatable));
  if (database->handle_ == nullptr) luaL_error(L, "attempt to use closed sqlite database");
  return database;
}

// ---- statements ---------------------------------------------------------------------------

void SqliteDatabase::Attach(SqliteStatement* statement) {
  statement->next_ = firstStatement_;
  statement->previous_ = nullptr;
  if (firstStatement_ != nullptr) firstStatement_->previous_ = statement;
  firstStatement_ = statement;
}

void SqliteDatabase::Detach(SqliteStatement* statement) {
  if (statement->previous_ != nullptr) {
    statement->previous_->next_ = statement->next_;
  } else {
    firstStatement_ = statement->next_;
  }
  if (statement->next_ != nullptr) statement->next_->previous_ = statement->previous_;
  statement->previous_ = nullptr;
  statement->next_ = nullptr;
}

SqliteStatement* SqliteDatabase::FirstStatement(bool internalOnly) const {
  SqliteStatement* statement = firstStatement_;
  while (statement != nullptr && internalOnly && !statement->IsInternal()) {
    statement = statement->next_;
  }
  return statement;
}

void SqliteDatabase::FinalizeStatements(lua_State* L, bool internalOnly) {
  for (SqliteStatement* statement = FirstStatement(internalOnly); statement != nullptr;
       statement = statement->next_) {
    if (statement->IsRunning() && (!internalOnly || statement->IsInternal())) {
      luaL_error(L, "cannot use a statement from inside its own step");
    }
  }
  // Finalizing may run an aggregate's final function, which may finalize others: start over
  // from the head each time rather than trust a saved link.
  ActiveCall call(*this);
  while (SqliteStatement* statement = FirstStatement(internalOnly)) statement->Finalize();
}

// ---- closing ------------------------------------------------------------------------------

int SqliteDatabase::Close(lua_State* L, CloseMode mode) {
  if (activeCalls_ > 0) {
    return luaL_error(L, "cannot close an sqlite database from inside one of its callbacks");
  }
  FinalizeStatements(L, false);
  ActiveCall call(*this);
  int code = SQLITE_OK;
  if (!ownsHandle_) {
    RemoveBorrowedRegistrations();
    DetachHooks();
  } else if (mode == CloseMode::Explicit) {
    // A pending backup keeps the connection open; the caller sees BUSY and may retry.
    code = sqlite3_close(handle_);
    if (code != SQLITE_OK) return code;
  } else {
    // A collected connection may linger until its backups finish: it must not call back into
    // this object after now.
    DetachHooks();
    code = sqlite3_close_v2(handle_);
  }
  handle_ = nullptr;
  ClearCallbacks(L);
  return code;
}

void SqliteDatabase::RememberFunction(const char* name, int argumentCount) {
  if (!ownsHandle_) borrowedFunctions_.push_back({name, argumentCount});
}

void SqliteDatabase::RememberCollation(const char* name) {
  if (!ownsHandle_) borrowedCollations_.emplace_back(name);
}

void SqliteDatabase::RemoveBorrowedRegistrations() {
  for (const FunctionKey& function : borrowedFunctions_) {
    sqlite3_create_function_v2(handle_, function.name.c_str(), function.argumentCount,
                               SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  for (const std::string& collation : borrowedCollations_) {
    sqlite3_create_collation_v2(handle_, collation.c_str(), SQLITE_UTF8, nullptr, nullptr,
                                nullptr);
  }
  std::vector<FunctionKey>().swap(borrowedFunctions_);
  std::vector<std::string>().swap(borrowedCollations_);
}

void SqliteDatabase::DetachHooks() {
  if (busy_.IsSet()) sqlite3_busy_handler(handle_, nullptr, nullptr);
  if (progress_.IsSet()) sqlite3_progress_handler(handle_, 0, nullptr, nullptr);
  if (trace_.IsSet()) sqlite3_trace_v2(handle_, 0, nullptr, nullptr);
  if (update_.IsSet()) sqlite3_update_hook(handle_, nullptr, nullptr);
  if (commit_.IsSet()) sqlite3_commit_hook(handle_, nullptr, nullptr);
  if (rollback_.IsSet()) sqlite3_rollback_hook(handle_, nullptr, nullptr);
}

void SqliteDatabase::ClearCallbacks(lua_State* L) {
  for (LuaCallback* callback : {&busy_, &progress_, &trace_, &update_, &commit_, &rollback_}) {
    callback->Clear(L);
  }
}

int SqliteDatabase::LuaClose(lua_State* L) {
  lua_pushinteger(L, CheckOpen(L, 1)->Close(L, CloseMode::Explicit));
  return 1;
}

// Collection and to-be-closed scopes close quietly; the object is never destroyed as a C++
// object because other finalizers may still look at it, so Close leaves nothing to free.
int SqliteDatabase::LuaCollect(lua_State* L) {
  SqliteDatabase* database = ToDatabase(L);
  if (database->handle_ != nullptr) database->Close(L, CloseMode::Collected);
  return 0;
}

int SqliteDatabase::LuaToString(lua_State* L) {
  return PushObjectName(L, "database", ToDatabase(L)->handle_);
}

int SqliteDatabase::LuaIsOpen(lua_State* L) {
  lua_pushboolean(L, ToDatabase(L)->handle_ != nullptr);
  return 1;
}

int SqliteDatabase::LuaCloseVm(lua_State* L) {
  CheckOpen(L, 1)->FinalizeStatements(L, lua_toboolean(L, 2) != 0);
  return 0;
}

// ---- running SQL --------------------------------------------------------------------------

int SqliteDatabase::LuaExec(lua_State* L) {
  SqliteDatabase* database = CheckOpen(L, 1);
  const char* sql = luaL_checkstring(L, 2);
  int code = SQLITE_OK;
  if (lua_isnoneornil(L, kExecFunction)) {
    ActiveCall call(*database);
    code = sqlite3_exec(database->handle_, sql, nullptr, nullptr, nullptr);
  } else {
    luaL_checktype(L, kExecFunction, LUA_TFUNCTION);
    lua_settop(L, kExecData);
    lua_newtable(L);  // kExecValues, reused for every row
    lua_newtable(L);  // kExecNames
    ActiveCall call(*database);
    code = sqlite3_exec(database->handle_, sql, OnExecRow, L, nullptr);
  }
  lua_pushinteger(L, code);
  return 1;
}

int SqliteDatabase::LuaPrepare(lua_State* L) {
  CheckOpen(L, 1);
  size_t length = 0;
  const char* sql = luaL_checklstring(L, 2, &length);
  SqliteStatement* statement = SqliteStatement::Push(L, 1, false);
  const char* tail = nullptr;
  const int code = statement->Prepare(sql, length, &tail);
  if (code != SQLITE_OK || !statement->IsOpen()) {
    lua_pushnil(L);
    lua_pushinteger(L, code);
    return 2;
  }
  const char* end = sql + length;
  lua_pushlstring(L, tail, static_cast<size_t>(end - tail));
  return 2;
}

int SqliteDatabase::OpenRows(lua_State* L, RowShape shape) {
  SqliteDatabase* database = CheckOpen(L, 1);
  size_t length = 0;
  const char* sql = luaL_checklstring(L, 2, &length);
  const int lastArgument = lua_gettop(L);
  SqliteStatement* statement = SqliteStatement::Push(L, 1, true);
  const int code = statement->Prepare(sql, length, nullptr);
  if (code != SQLITE_OK) return luaL_error(L, "%s", sqlite3_errmsg(database->handle_));
  if (!statement->IsOpen()) return luaL_error(L, "the SQL text holds no statement");
  statement->BindArguments(L, 3, lastArgument);
  return SqliteStatement::PushIterator(L, -1, shape);
}

int SqliteDatabase::LuaRows(lua_State* L) { return OpenRows(L, RowShape::Array); }
int SqliteDatabase::LuaNamedRows(lua_State* L) { return OpenRows(L, RowShape::Named); }
int SqliteDatabase::LuaUnpackedRows(lua_State* L) { return OpenRows(L, RowShape::Unpacked); }

// ---- state --------------------------------------------------------------------------------

int SqliteDatabase::LuaErrorCode(lua_State* L) {
  lua_pushinteger(L, sqlite3_errcode(CheckOpen(L, 1)->handle_));
  return 1;
}

int SqliteDatabase::LuaErrorMessage(lua_State* L) {
  lua_pushstring(L, sqlite3_errmsg(CheckOpen(L, 1)->handle_));
  return 1;
}

int SqliteDatabase::LuaLastInsertRowid(lua_State* L) {
  lua_pushinteger(L, sqlite3_last_insert_rowid(CheckOpen(L, 1)->handle_));
  return 1;
}

int SqliteDatabase::LuaChanges(lua_State* L) {
  lua_pushinteger(L, sqlite3_changes64(CheckOpen(L, 1)->handle_));
  return 1;
}

int SqliteDatabase::LuaTotalChanges(lua_State* L) {
  lua_pushinteger(L, sqlite3_total_changes64(CheckOpen(L, 1)->handle_));
  return 1;
}

int SqliteDatabase::LuaInterrupt(lua_State* L) {
  sqlite3_interrupt(CheckOpen(L, 1)->handle_);
  return 0;
}

int SqliteDatabase::LuaDbFilename(lua_State* L) {
  SqliteDatabase* database = CheckOpen(L, 1);
  PushOptionalText(L, sqlite3_db_filename(database->handle_, luaL_checkstring(L, 2)));
  return 1;
}

int SqliteDatabase::LuaGetPtr(lua_State* L) {
  lua_pushlightuserdata(L, CheckOpen(L, 1)->handle_);
  return 1;
}

// ---- hooks and handlers -------------------------------------------------------------------

template <typename PushExtra>
std::optional<bool> SqliteDatabase::RunHook(const LuaCallback& callback, const char* what,
                                            PushExtra&& pushExtra) {
  bool truthy = false;
  std::string error;
  const bool succeeded = ProtectedCall(
      mainThread_, 0,
      [&](lua_State* L) {
        callback.Push(L);
        const int extra = pushExtra(L);
        lua_call(L, 1 + extra, 1);
        truthy = lua_toboolean(L, -1) != 0;
      },
      &error);
  if (succeeded) return truthy;
  log::EngineLog::Write(log::LogKind::Error,
                           std::string("sqlite ") + what + " raised an error: " + error);
  return std::nullopt;
}

int SqliteDatabase::OnBusy(void* database, int tries) {
  auto* self = static_cast<SqliteDatabase*>(database);
  const std::optional<bool> retry =
      self->RunHook(self->busy_, "busy handler", [tries](lua_State* L) {
        lua_pushinteger(L, tries);
        return 1;
      });
  return retry.value_or(false) ? 1 : 0;
}

// Any truthy result interrupts, 0 included (it is truthy in Lua); so does an error.
int SqliteDatabase::OnProgress(void* database) {
  auto* self = static_cast<SqliteDatabase*>(database);
  const std::optional<bool> interrupt =
      self->RunHook(self->progress_, "progress handler", [](lua_State*) { return 0; });
  return interrupt.value_or(true) ? 1 : 0;
}

// Statements are reported with their bound values expanded; trigger comments as they come.
int SqliteDatabase::OnTrace(unsigned event, void* database, void* statement, void* sql) {
  if (event != SQLITE_TRACE_STMT) return 0;
  auto* self = static_cast<SqliteDatabase*>(database);
  const auto* text = static_cast<const char*>(sql);
  char* expanded = nullptr;
  if (!(text[0] == '-' && text[1] == '-')) {
    expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
  }
  const char* reported = expanded != nullptr ? expanded : text;
  self->RunHook(self->trace_, "trace callback", [reported](lua_State* L) {
    lua_pushstring(L, reported);
    return 1;
  });
  sqlite3_free(expanded);
  return 0;
}

void SqliteDatabase::OnUpdate(void* database, int operation, const char* databaseName,
                              const char* tableName, sqlite3_int64 rowid) {
  auto* self = static_cast<SqliteDatabase*>(database);
  self->RunHook(self->update_, "update hook", [&](lua_State* L) {
    lua_pushinteger(L, operation);
    lua_pushstring(L, databaseName);
    lua_pushstring(L, tableName);
    lua_pushinteger(L, rowid);
    return 4;
  });
}

// A truthy result turns the commit into a rollback; so does an error, so that a failing hook
// never lets a commit through unchecked.
int SqliteDatabase::OnCommit(void* database) {
  auto* self = static_cast<SqliteDatabase*>(database);
  const std::optional<bool> rollback =
      self->RunHook(self->commit_, "commit hook", [](lua_State*) { return 0; });
  return rollback.value_or(true) ? 1 : 0;
}

void SqliteDatabase::OnRollback(void* database) {
  auto* self = static_cast<SqliteDatabase*>(database);
  self->RunHook(self->rollback_, "rollback hook", [](lua_State*) { return 0; });
}

int SqliteDatabase::LuaBusyTimeout(lua_State* L) {
  SqliteDatabase* database = CheckOpen(L, 1);
  const auto milliseconds = static_cast<int>(luaL_checkinteger(L, 2));
  database->busy_.Clear(L);
  sqlite3_busy_timeout(database->handle_, milliseconds);
  return 0;
}

int SqliteDatabase::LuaBusyHandler(lua_State* L) {
  SqliteDatabase* database = CheckOpen(L, 1);
  const bool set = SetCallback(L, database->busy_, 2);
  sqlite3_busy_handler(database->handle_, set ? OnBusy : nullptr, set ? database : nullptr);
  return 0;
}

int SqliteDatabase::LuaProgressHandler(lua_State* L) {
  SqliteDatabase* database = CheckOpen(L, 1);
  const auto instructions = static_cast<int>(luaL_checkinteger(L, 2));
  const bool set = SetCallback(L, database->progress_, 3);
  sqlite3_progress_handler(database->handle_, set ? instructions : 0, set ? OnProgress : nullptr,
                           set ? database : nullptr);
  return 0;
}

int SqliteDatabase::LuaTrace(lua_State* L) {
  SqliteDatabase* database = CheckOpen(L, 1);
  const bool set = SetCallback(L, database->trace_, 2);
  sqlite3_trace_v2(database->handle_, set ? SQLITE_TRACE_STMT : 0, set ? OnTrace : nullptr,
                   set ? database : nullptr);
  return 0;
}

int SqliteDatabase::LuaUpdateHook(lua_State* L) {
  SqliteDatabase* database = CheckOpen(L, 1);
  const bool set = SetCallback(L, database->update_, 2);
  sqlite3_update_hook(database->handle_, set ? OnUpdate : nullptr, set ? database : nullptr);
  return 0;
}

int SqliteDatabase::LuaCommitHook(lua_State* L) {
  SqliteDatabase* database = CheckOpen(L, 1);
  const bool set = SetCallback(L, database->commit_, 2);
  sqlite3_commit_hook(database->handle_, set ? OnCommit : nullptr, set ? database : nullptr);
  return 0;
}

int SqliteDatabase::LuaRollbackHook(lua_State* L) {
  SqliteDatabase* database = CheckOpen(L, 1);
  const bool set = SetCallback(L, database->rollback_, 2);
  sqlite3_rollback_hook(database->handle_, set ? OnRollback : nullptr, set ? database : nullptr);
  return 0;
}

// ---- functions, collations, extensions ------------------------------------------------------

int SqliteDatabase::LuaCreateFunction(lua_State* L) {
  SqliteDatabase* database = CheckOpen(L, 1);
  const char* name = luaL_checkstring(L, 2);
  const auto argumentCount = static_cast<int>(luaL_checkinteger(L, 3));
  luaL_checktype(L, 4, LUA_TFUNCTION);
  const int code =
      SqliteFunction::CreateScalar(L, database->handle_, name, argumentCount, 4, 5);
  if (code == SQLITE_OK) database->RememberFunction(name, argumentCount);
  lua_pushboolean(L, code == SQLITE_OK);
  return 1;
}

int SqliteDatabase::LuaCreateAggregate(lua_State* L) {
  SqliteDatabase* database = CheckOpen(L, 1);
  const char* name = luaL_checkstring(L, 2);
  const auto argumentCount = static_cast<int>(luaL_checkinteger(L, 3));
  luaL_checktype(L, 4, LUA_TFUNCTION);
  luaL_checktype(L, 5, LUA_TFUNCTION);
  const int code =
      SqliteFunction::CreateAggregate(L, database->handle_, name, argumentCount, 4, 5, 6);
  if (code == SQLITE_OK) database->RememberFunction(name, argumentCount);
  lua_pushboolean(L, code == SQLITE_OK);
  return 1;
}

int SqliteDatabase::LuaCreateCollation(lua_State* L) {
  SqliteDatabase* database = CheckOpen(L, 1);
  const char* name = luaL_checkstring(L, 2);
  if (SqliteCollation::Create(L, database->handle_, name, 3) == SQLITE_OK) {
    database->RememberCollation(name);
  }
  return 0;
}

// Loading is enabled for this C call only, never for the SQL function load_extension(): SQL
// text must not be able to load code.
int SqliteDatabase::LuaLoadExtension(lua_State* L) {
  SqliteDatabase* database = CheckOpen(L, 1);
  if (lua_isnoneornil(L, 2)) {
    sqlite3_db_config(database->handle_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    lua_pushboolean(L, 1);
    return 1;
  }
  const char* file = luaL_checkstring(L, 2);
  const char* entry = luaL_optstring(L, 3, nullptr);
  sqlite3_db_config(database->handle_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
  char* message = nullptr;
  const int code = sqlite3_load_extension(database->handle_, file, entry, &message);
  if (code == SQLITE_OK) {
    lua_pushboolean(L, 1);
    return 1;
  }
  lua_pushboolean(L, 0);
  lua_pushstring(L, message != nullptr ? message : sqlite3_errstr(code));
  sqlite3_free(message);
  return 2;
}

// ---- metatable ----------------------------------------------------------------------------

void SqliteDatabase::RegisterMetatable(lua_State* L) {
  static const luaL_Reg kMethods[] = {
      {"close", LuaClose},
      {"close_vm", LuaCloseVm},
      {"isopen", LuaIsOpen},
      {"exec", LuaExec},
      {"execute", LuaExec},
      {"prepare", LuaPrepare},
      {"rows", LuaRows},
      {"nrows", LuaNamedRows},
      {"urows", LuaUnpackedRows},
      {"errcode", LuaErrorCode},
      {"error_code", LuaErrorCode},
      {"errmsg", LuaErrorMessage},
      {"error_message", LuaErrorMessage},
      {"last_insert_rowid", LuaLastInsertRowid},
      {"changes", LuaChanges},
      {"total_changes", LuaTotalChanges},
      {"interrupt", LuaInterrupt},
      {"db_filename", LuaDbFilename},
      {"busy_timeout", LuaBusyTimeout},
      {"busy_handler", LuaBusyHandler},
      {"progress_handler", LuaProgressHandler},
      {"trace", LuaTrace},
      {"update_hook", LuaUpdateHook},
      {"commit_hook", LuaCommitHook},
      {"rollback_hook", LuaRollbackHook},
      {"create_function", LuaCreateFunction},
      {"create_aggregate", LuaCreateAggregate},
      {"create_collation", LuaCreateCollation},
      {"load_extension", LuaLoadExtension},
      {"get_ptr", LuaGetPtr},
      {"__gc", LuaCollect},
      {"__close", LuaCollect},
      {"__tostring", LuaToString},
      {nullptr, nullptr},
  };
  RegisterMethods(L, kMetatable, kMethods);
}

}  // namespace ashen::lua::sqlite
