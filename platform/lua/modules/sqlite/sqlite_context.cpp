// Context methods: results, user data and aggregate state of the running SQL function.
#include "platform/lua/modules/sqlite/sqlite_context.h"

#include <cstddef>
#include <new>

#include "platform/lua/modules/sqlite/sqlite_function.h"
#include "platform/lua/modules/sqlite/sqlite_values.h"
#include "platform/lua/modules/sqlite/sqlite_userdata.h"

namespace ashen::lua::sqlite {

SqliteContext* SqliteContext::Push(lua_State* L, const SqliteFunction& function) {
  void* memory = lua_newuserdatauv(L, sizeof(SqliteContext), 0);
  auto* context = new (memory) SqliteContext(function);
  luaL_setmetatable(L, kMetatable);
  return context;
}

SqliteContext* SqliteContext::CheckActive(lua_State* L) {
  auto* context = static_cast<SqliteContext*>(luaL_checkudata(L, 1, kMetatable));
  if (context->call_ == nullptr || context->function_ == nullptr) {
    luaL_error(L, "attempt to use an sqlite function context outside its function");
  }
  return context;
}

SqliteContext* SqliteContext::CheckAggregate(lua_State* L) {
  SqliteContext* context = CheckActive(L);
  if (!context->function_->IsAggregate()) {
    luaL_error(L, "attempt to use aggregate data outside an aggregate function");
  }
  return context;
}

int SqliteContext::LuaResult(lua_State* L) {
  SetResult(L, CheckActive(L)->call_, 2);
  return 0;
}

int SqliteContext::LuaResultNull(lua_State* L) {
  sqlite3_result_null(CheckActive(L)->call_);
  return 0;
}

int SqliteContext::LuaResultNumber(lua_State* L) {
  SqliteContext* context = CheckActive(L);
  sqlite3_result_double(context->call_, luaL_checknumber(L, 2));
  return 0;
}

// Truncates to 32 bits, as the name says; result(v) keeps 64-bit integers.
int SqliteContext::LuaResultInt(lua_State* L) {
  SqliteContext* context = CheckActive(L);
  sqlite3_result_int(context->call_, static_cast<int>(luaL_checkinteger(L, 2)));
  return 0;
}

int SqliteContext::LuaResultText(lua_State* L) {
  SqliteContext* context = CheckActive(L);
  size_t length = 0;
  const char* text = luaL_checklstring(L, 2, &length);
  sqlite3_result_text64(context->call_, text, length, SQLITE_TRANSIENT, SQLITE_UTF8);
  return 0;
}

int SqliteContext::LuaResultBlob(lua_State* L) {
  SqliteContext* context = CheckActive(L);
  size_t length = 0;
  const char* bytes = luaL_checklstring(L, 2, &length);
  sqlite3_result_blob64(context->call_, bytes, length, SQLITE_TRANSIENT);
  return 0;
}

int SqliteContext::LuaResultError(lua_State* L) {
  SqliteContext* context = CheckActive(L);
  size_t length = 0;
  const char* message = luaL_checklstring(L, 2, &length);
  sqlite3_result_error(context->call_, message, static_cast<int>(length));
  return 0;
}

int SqliteContext::LuaUserData(lua_State* L) {
  CheckActive(L)->function_->PushUserData(L);
  return 1;
}

int SqliteContext::LuaGetAggregateData(lua_State* L) {
  SqliteFunction::AggregateState* state = SqliteFunction::StateOf(CheckAggregate(L)->call_);
  if (state == nullptr) return luaL_error(L, "out of memory");
  if (state->data == 0) {
    lua_pushnil(L);
  } else {
    lua_rawgeti(L, LUA_REGISTRYINDEX, state->data);
  }
  return 1;
}

int SqliteContext::LuaSetAggregateData(lua_State* L) {
  SqliteFunction::AggregateState* state = SqliteFunction::StateOf(CheckAggregate(L)->call_);
  if (state == nullptr) return luaL_error(L, "out of memory");
  lua_settop(L, 2);
  const int previous = state->data;
  state->data = luaL_ref(L, LUA_REGISTRYINDEX);
  if (previous != 0) luaL_unref(L, LUA_REGISTRYINDEX, previous);
  return 0;
}

int SqliteContext::LuaAggregateCount(lua_State* L) {
  SqliteFunction::AggregateState* state = SqliteFunction::StateOf(CheckAggregate(L)->call_);
  if (state == nullptr) return luaL_error(L, "out of memory");
  lua_pushinteger(L, state->steps);
  return 1;
}

int SqliteContext::LuaToString(lua_State* L) {
  lua_pushfstring(L, "sqlite function context (%p)", lua_touserdata(L, 1));
  return 1;
}

void SqliteContext::RegisterMetatable(lua_State* L) {
  static const luaL_Reg kMethods[] = {
      {"result", LuaResult},
      {"result_null", LuaResultNull},
      {"result_number", LuaResultNumber},
      {"result_double", LuaResultNumber},
      {"result_int", LuaResultInt},
      {"result_text", LuaResultText},
      {"result_blob", LuaResultBlob},
      {"result_error", LuaResultError},
      {"user_data", LuaUserData},
      {"get_aggregate_data", LuaGetAggregateData},
      {"set_aggregate_data", LuaSetAggregateData},
      {"aggregate_count", LuaAggregateCount},
      {"__tostring", LuaToString},
      {nullptr, nullptr},
  };
  RegisterMethods(L, kMetatable, kMethods);
}

}  // namespace ashen::lua::sqlite
