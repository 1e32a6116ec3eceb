// The "pb" module's entry points that the raw-pointer module shares.
#pragma once

#include <lua.hpp>

#include <string_view>

namespace ashen::pb {

// Both are for C functions whose first upvalue is the state holder (PushStateHolder).
// pb.decode's work: decodes data as the type named at typeArg into the table at tableArg (or a
// new one when that argument is not a table) and returns 1 with the result pushed. The caller
// keeps data alive for the call.
int DecodeData(lua_State* L, int typeArg, std::string_view data, int tableArg);
// pb.load's work: pushes ok and the 1-based position where parsing stopped; returns 2.
int LoadData(lua_State* L, std::string_view data);

}  // namespace ashen::pb
