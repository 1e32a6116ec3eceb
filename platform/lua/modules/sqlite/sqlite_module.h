// The "sqlite" Lua module: SQLite for the game scripts, with the Lua-facing behaviour of the
// documented LuaSQLite3 API (databases, statements, iterators, user functions, aggregates,
// collations, hooks, backups).
#pragma once

#include <lua.hpp>

// Opens the module and returns its table; it sets no global.
int luaopen_lsqlite3(lua_State* L);
