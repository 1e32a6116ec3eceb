// The context object handed to SQL functions written in Lua: it sets the call's result and
// reaches the aggregate state. It refers to SQLite's context only while a call runs.
#pragma once

#include <lua.hpp>
#include <sqlite3.h>

namespace ashen::lua::sqlite {

class SqliteFunction;

class SqliteContext {
 public:
  static constexpr const char* kMetatable = ":sqlite3:ctx";

  static void RegisterMetatable(lua_State* L);
  // Pushes the one context object of a registered function.
  static SqliteContext* Push(lua_State* L, const SqliteFunction& function);

  // Binds the context to one call of its function; nested calls restore the outer one.
  class CallScope {
   public:
    CallScope(SqliteContext& context, sqlite3_context* call)
        : context_(context), outer_(context.call_) {
      context_.call_ = call;
    }
    ~CallScope() { context_.call_ = outer_; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

   private:
    SqliteContext& context_;
    sqlite3_context* outer_;
  };

  // The function was destroyed: the object may outlive it in a script's hands.
  void Forget() { function_ = nullptr; }

 private:
  explicit SqliteContext(const SqliteFunction& function) : function_(&function) {}

  static SqliteContext* CheckActive(lua_State* L);
  static SqliteContext* CheckAggregate(lua_State* L);

  static int LuaResult(lua_State* L);
  static int LuaResultNull(lua_State* L);
  static int LuaResultNumber(lua_State* L);
  static int LuaResultInt(lua_State* L);
  static int LuaResultText(lua_State* L);
  static int LuaResultBlob(lua_State* L);
  static int LuaResultError(lua_State* L);
  static int LuaUserData(lua_State* L);
  static int LuaGetAggregateData(lua_State* L);
  static int LuaSetAggregateData(lua_State* L);
  static int LuaAggregateCount(lua_State* L);
  static int LuaToString(lua_State* L);

  sqlite3_context* call_ = nullptr;
  const SqliteFunction* function_;
};

}  // namespace ashen::lua::sqlite
