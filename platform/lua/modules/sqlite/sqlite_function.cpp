// Scalar and aggregate SQL functions that call Lua on the main thread.
#include "platform/lua/modules/sqlite/sqlite_function.h"

#include <string>

#include "platform/lua/modules/sqlite/sqlite_callback.h"
#include "platform/lua/modules/sqlite/sqlite_context.h"
#include "platform/lua/modules/sqlite/sqlite_values.h"

namespace ashen::lua::sqlite {
namespace {

int Reference(lua_State* L, int index) {
  lua_pushvalue(L, index);
  return luaL_ref(L, LUA_REGISTRYINDEX);
}

}  // namespace

SqliteFunction::SqliteFunction(lua_State* L, int functionIndex, int finalIndex, int userDataIndex)
    : mainThread_(MainThreadOf(L)),
      function_(Reference(L, functionIndex)),
      final_(finalIndex == 0 ? LUA_NOREF : Reference(L, finalIndex)),
      userData_(Reference(L, userDataIndex)),
      contextReference_(LUA_NOREF),
      context_(SqliteContext::Push(L, *this)) {
  contextReference_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

SqliteFunction::~SqliteFunction() {
  context_->Forget();
  for (int reference : {function_, final_, userData_, contextReference_}) {
    luaL_unref(mainThread_, LUA_REGISTRYINDEX, reference);
  }
}

int SqliteFunction::CreateScalar(lua_State* L, sqlite3* database, const char* name,
                                 int argumentCount, int functionIndex, int userDataIndex) {
  return Register(database, name, argumentCount,
                  new SqliteFunction(L, functionIndex, 0, userDataIndex));
}

int SqliteFunction::CreateAggregate(lua_State* L, sqlite3* database, const char* name,
                                    int argumentCount, int stepIndex, int finalIndex,
                                    int userDataIndex) {
  return Register(database, name, argumentCount,
                  new SqliteFunction(L, stepIndex, finalIndex, userDataIndex));
}

// SQLite destroys the registration itself when registering fails.
int SqliteFunction::Register(sqlite3* database, const char* name, int argumentCount,
                             SqliteFunction* function) {
  if (function->IsAggregate()) {
    return sqlite3_create_function_v2(database, name, argumentCount, SQLITE_UTF8, function,
                                      nullptr, CallStep, CallFinal, Destroy);
  }
  return sqlite3_create_function_v2(database, name, argumentCount, SQLITE_UTF8, function,
                                    CallScalar, nullptr, nullptr, Destroy);
}

void SqliteFunction::PushUserData(lua_State* L) const {
  lua_rawgeti(L, LUA_REGISTRYINDEX, userData_);
}

SqliteFunction::AggregateState* SqliteFunction::StateOf(sqlite3_context* context) {
  return static_cast<AggregateState*>(
      sqlite3_aggregate_context(context, static_cast<int>(sizeof(AggregateState))));
}

void SqliteFunction::Call(sqlite3_context* context, int reference, int argumentCount,
                          sqlite3_value** arguments) {
  SqliteContext::CallScope scope(*context_, context);
  std::string error;
  const bool succeeded = ProtectedCall(
      mainThread_, 0,
      [&](lua_State* L) {
        luaL_checkstack(L, argumentCount + 2, "too many arguments to an SQL function");
        lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
        lua_rawgeti(L, LUA_REGISTRYINDEX, contextReference_);
        for (int argument = 0; argument < argumentCount; ++argument) {
          PushValue(L, arguments[argument]);
        }
        lua_call(L, argumentCount + 1, 0);
      },
      &error);
  if (!succeeded) sqlite3_result_error(context, error.data(), static_cast<int>(error.size()));
}

void SqliteFunction::CallScalar(sqlite3_context* context, int argumentCount,
                                sqlite3_value** arguments) {
  auto* function = static_cast<SqliteFunction*>(sqlite3_user_data(context));
  function->Call(context, function->function_, argumentCount, arguments);
}

void SqliteFunction::CallStep(sqlite3_context* context, int argumentCount,
                              sqlite3_value** arguments) {
  AggregateState* state = StateOf(context);
  if (state == nullptr) return sqlite3_result_error_nomem(context);
  ++state->steps;
  auto* function = static_cast<SqliteFunction*>(sqlite3_user_data(context));
  function->Call(context, function->function_, argumentCount, arguments);
}

void SqliteFunction::CallFinal(sqlite3_context* context) {
  auto* function = static_cast<SqliteFunction*>(sqlite3_user_data(context));
  function->Call(context, function->final_, 0, nullptr);
  // Asking for no bytes returns the state only if a step or the final call made it.
  auto* state = static_cast<AggregateState*>(sqlite3_aggregate_context(context, 0));
  if (state != nullptr && state->data != 0) {
    luaL_unref(function->mainThread_, LUA_REGISTRYINDEX, state->data);
  }
}

void SqliteFunction::Destroy(void* function) { delete static_cast<SqliteFunction*>(function); }

}  // namespace ashen::lua::sqlite
