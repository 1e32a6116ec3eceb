// "Client.util": the helpers every environment offers the game scripts beside the framework's
// classes, as a built-in module (never read from the game's sources):
//   bind(f, ...)                 f with its leading arguments fixed
//   coroutine_call(f)            a function that runs f in a new coroutine on each call
//   async_to_sync(f, position)   f, which takes a callback at position (default: last), as a
//                                function that waits inside a coroutine until the callback runs
//                                and returns the callback's arguments
//   live_callables()             the Lua functions the framework holds, as texts: what keeps
//                                the environment from being disposed
#pragma once

#include <lua.hpp>

namespace ashen {

int OpenClientUtil(lua_State* state);

}  // namespace ashen
