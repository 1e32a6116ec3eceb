// The database object of the "sqlite" Lua module: one SQLite connection, the statements prepared
// on it, and the Lua callbacks (hooks, handlers) SQLite calls on it.
#pragma once

#include <lua.hpp>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/lua/modules/sqlite/sqlite_callback.h"

namespace ashen::lua::sqlite {

class SqliteStatement;
enum class RowShape;

class SqliteDatabase {
 public:
  static constexpr const char* kMetatable = ":sqlite3";

  // Builds the metatable; called once by the module opener.
  static void RegisterMetatable(lua_State* L);
  // Pushes a closed database object; Adopt gives it its connection. Creating the object first
  // means a failed allocation cannot leak a connection.
  static SqliteDatabase* Push(lua_State* L);
  // A borrowed handle stays open when the object is closed or collected: its owner closes it.
  void Adopt(sqlite3* handle, bool ownsHandle);
  // The open database at `index`; raises for anything else, a closed database included.
  static SqliteDatabase* CheckOpen(lua_State* L, int index);

  sqlite3* Handle() const { return handle_; }

  void Attach(SqliteStatement* statement);
  void Detach(SqliteStatement* statement);
  // Finalizes the statements prepared on this database (or only the ones the iterators made).
  // Raises, finalizing nothing, when one of them is running.
  void FinalizeStatements(lua_State* L, bool internalOnly);

  // Marks a SQLite call on this connection that may run Lua callbacks; closing the connection
  // from inside one of those callbacks would pull it from under SQLite.
  class ActiveCall {
   public:
    explicit ActiveCall(SqliteDatabase& database) : database_(database) {
      ++database_.activeCalls_;
    }
    ~ActiveCall() { --database_.activeCalls_; }
    ActiveCall(const ActiveCall&) = delete;
    ActiveCall& operator=(const ActiveCall&) = delete;

   private:
    SqliteDatabase& database_;
  };

  // Remembers a function or collation registered on a borrowed handle, to remove it when this
  // object lets go of the handle (the owner's connection must not call into a dead Lua state).
  void RememberFunction(const char* name, int argumentCount);
  void RememberCollation(const char* name);

 private:
  enum class CloseMode { Explicit, Collected };
  struct FunctionKey {
    std::string name;
    int argumentCount;
  };

  explicit SqliteDatabase(lua_State* mainThread) : mainThread_(mainThread) {}

  int Close(lua_State* L, CloseMode mode);
  void RemoveBorrowedRegistrations();
  void DetachHooks();
  void ClearCallbacks(lua_State* L);
  SqliteStatement* FirstStatement(bool internalOnly) const;

  static int LuaClose(lua_State* L);
  static int LuaCollect(lua_State* L);
  static int LuaToString(lua_State* L);
  static int LuaIsOpen(lua_State* L);
  static int LuaCloseVm(lua_State* L);
  static int LuaExec(lua_State* L);
  static int LuaPrepare(lua_State* L);
  static int LuaRows(lua_State* L);
  static int LuaNamedRows(lua_State* L);
  static int LuaUnpackedRows(lua_State* L);
  static int LuaErrorCode(lua_State* L);
  static int LuaErrorMessage(lua_State* L);
  static int LuaLastInsertRowid(lua_State* L);
  static int LuaChanges(lua_State* L);
  static int LuaTotalChanges(lua_State* L);
  static int LuaInterrupt(lua_State* L);
  static int LuaDbFilename(lua_State* L);
  static int LuaBusyTimeout(lua_State* L);
  static int LuaBusyHandler(lua_State* L);
  static int LuaProgressHandler(lua_State* L);
  static int LuaTrace(lua_State* L);
  static int LuaUpdateHook(lua_State* L);
  static int LuaCommitHook(lua_State* L);
  static int LuaRollbackHook(lua_State* L);
  static int LuaCreateFunction(lua_State* L);
  static int LuaCreateAggregate(lua_State* L);
  static int LuaCreateCollation(lua_State* L);
  static int LuaLoadExtension(lua_State* L);
  static int LuaGetPtr(lua_State* L);

  static int OnBusy(void* database, int tries);
  static int OnProgress(void* database);
  static int OnTrace(unsigned event, void* database, void* statement, void* sql);
  static void OnUpdate(void* database, int operation, const char* databaseName,
                       const char* tableName, sqlite3_int64 rowid);
  static int OnCommit(void* database);
  static void OnRollback(void* database);

  static int OpenRows(lua_State* L, RowShape shape);
  // Calls callback(value, extra...) with the extra arguments pushed by pushExtra (which returns
  // their count) and gives the truth of its result, or nothing when it raised an error; the
  // error is written to the engine log.
  template <typename PushExtra>
  std::optional<bool> RunHook(const LuaCallback& callback, const char* what,
                              PushExtra&& pushExtra);

  sqlite3* handle_ = nullptr;
  // Hooks and handlers run on this thread: it lives as long as the Lua state, unlike the
  // coroutine that may have opened the database.
  lua_State* mainThread_;
  bool ownsHandle_ = true;
  int activeCalls_ = 0;
  SqliteStatement* firstStatement_ = nullptr;
  std::vector<FunctionKey> borrowedFunctions_;
  std::vector<std::string> borrowedCollations_;

  LuaCallback busy_;
  LuaCallback progress_;
  LuaCallback trace_;
  LuaCallback update_;
  LuaCallback commit_;
  LuaCallback rollback_;
};

}  // namespace ashen::lua::sqlite
