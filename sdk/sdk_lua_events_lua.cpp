// The SDK services' door to Lua: their events go to XLuaEvent.
#include "sdk/sdk_lua_events.h"

#include <utility>

#include "lua/x_lua_event.h"

namespace ashen {

void RaiseSdkLuaEvent(const std::string& name, std::string text) { XLuaEvent::CallEvent(name, {std::move(text)}); }

void RaiseSdkLuaEvent(const std::string& name, std::int64_t count) { XLuaEvent::CallEvent(name, {count}); }

}  // namespace ashen
