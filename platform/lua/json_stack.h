// A JSON document crosses into Lua as the Lua value it describes: objects and arrays become
// tables (arrays numbered from 1), null becomes nil, so an object's null member reads as absent,
// as every missing member does. It only goes to Lua: scripts that make JSON use CJson.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/codec/json.h"
#include "platform/lua/stack.h"

namespace ashen::lua {

template <>
struct Stack<codec::Json> {
  static void Push(lua_State* state, const codec::Json& value) {
    luaL_checkstack(state, 3, "JSON nested too deeply");
    switch (value.type()) {
      case codec::Json::value_t::object:
        lua_createtable(state, 0, static_cast<int>(value.size()));
        for (auto member = value.begin(); member != value.end(); ++member) {
          lua_pushlstring(state, member.key().data(), member.key().size());
          Push(state, *member);
          lua_rawset(state, -3);
        }
        return;
      case codec::Json::value_t::array: {
        lua_createtable(state, static_cast<int>(value.size()), 0);
        lua_Integer position = 0;
        for (const codec::Json& element : value) {
          Push(state, element);
          lua_rawseti(state, -2, ++position);
        }
        return;
      }
      case codec::Json::value_t::string: {
        const auto& text = value.get_ref<const std::string&>();
        lua_pushlstring(state, text.data(), text.size());
        return;
      }
      case codec::Json::value_t::boolean:
        lua_pushboolean(state, value.get<bool>() ? 1 : 0);
        return;
      case codec::Json::value_t::number_integer:
        lua_pushinteger(state, value.get<std::int64_t>());
        return;
      case codec::Json::value_t::number_unsigned:
        if (const auto number = value.get<std::uint64_t>(); std::in_range<lua_Integer>(number)) {
          lua_pushinteger(state, static_cast<lua_Integer>(number));
        } else {
          lua_pushnumber(state, static_cast<lua_Number>(number));
        }
        return;
      case codec::Json::value_t::number_float:
        lua_pushnumber(state, value.get<double>());
        return;
      default:  // null, discarded, binary
        lua_pushnil(state);
        return;
    }
  }
};

}  // namespace ashen::lua
