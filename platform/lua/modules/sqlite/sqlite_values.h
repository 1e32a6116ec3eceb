// The mapping between Lua values and SQLite values: integers stay 64-bit integers, floats stay
// doubles, strings keep their byte length, booleans bind as 0 or 1, nil is NULL.
#pragma once

#include <lua.hpp>
#include <sqlite3.h>

namespace ashen::lua::sqlite {

// Pushes column `column` (from 0) of the statement's current row.
void PushColumn(lua_State* L, sqlite3_stmt* statement, int column);
// Pushes an argument of a user function.
void PushValue(lua_State* L, sqlite3_value* value);
// Pushes text that may be null (as nil).
void PushOptionalText(lua_State* L, const char* text);

// Binds the Lua value at `index` to parameter `parameter` (from 1) and returns SQLite's result
// code. Raises a Lua error for tables, functions and the other types SQLite cannot hold.
int BindValue(lua_State* L, sqlite3_stmt* statement, int parameter, int index);
// Binds the string at `index` as a BLOB.
int BindBlob(lua_State* L, sqlite3_stmt* statement, int parameter, int index);

// Sets a user function's result from the Lua value at `index`: number, string or nil. Raises
// for other types.
void SetResult(lua_State* L, sqlite3_context* context, int index);

}  // namespace ashen::lua::sqlite
