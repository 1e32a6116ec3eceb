// SQL functions and aggregates written in Lua, registered on one connection. SQLite owns each
// registration and destroys it when the function is replaced or the connection closes.
#pragma once

#include <lua.hpp>
#include <sqlite3.h>

namespace ashen::lua::sqlite {

class SqliteContext;

class SqliteFunction {
 public:
  // What SQLite keeps for one group of an aggregate query.
  struct AggregateState {
    int data;           // registry reference of the value set by set_aggregate_data, 0 for none
    lua_Integer steps;  // rows stepped so far
  };

  // Registers func(ctx, ...) as a scalar function. Returns SQLite's result code.
  static int CreateScalar(lua_State* L, sqlite3* database, const char* name, int argumentCount,
                          int functionIndex, int userDataIndex);
  // Registers step(ctx, ...) per row and final(ctx) per group as an aggregate.
  static int CreateAggregate(lua_State* L, sqlite3* database, const char* name,
                             int argumentCount, int stepIndex, int finalIndex, int userDataIndex);

  bool IsAggregate() const { return final_ != LUA_NOREF; }
  void PushUserData(lua_State* L) const;
  // This call's aggregate state, or null when SQLite cannot allocate it.
  static AggregateState* StateOf(sqlite3_context* context);

  SqliteFunction(const SqliteFunction&) = delete;
  SqliteFunction& operator=(const SqliteFunction&) = delete;

 private:
  SqliteFunction(lua_State* L, int functionIndex, int finalIndex, int userDataIndex);
  ~SqliteFunction();

  static int Register(sqlite3* database, const char* name, int argumentCount,
                      SqliteFunction* function);
  static void CallScalar(sqlite3_context* context, int argumentCount, sqlite3_value** arguments);
  static void CallStep(sqlite3_context* context, int argumentCount, sqlite3_value** arguments);
  static void CallFinal(sqlite3_context* context);
  static void Destroy(void* function);
  // Calls the registry function `reference` as f(ctx, arguments...) on the main thread and
  // turns a Lua error into the SQL error of the call.
  void Call(sqlite3_context* context, int reference, int argumentCount, sqlite3_value** arguments);

  lua_State* mainThread_;
  int function_;  // the scalar function, or the aggregate's step
  int final_;
  int userData_;
  int contextReference_;
  SqliteContext* context_;
};

}  // namespace ashen::lua::sqlite
