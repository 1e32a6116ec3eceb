// The Lua events the SDK services raise ("START_LUA_CALLBACK", "SDK", "GMOnMessage",
// "ReciveNotify"), through the Lua event dispatcher, which queues those raised off the main
// thread.
#pragma once

#include <cstdint>
#include <string>

namespace ashen {

void RaiseSdkLuaEvent(const std::string& name, std::string text);
void RaiseSdkLuaEvent(const std::string& name, std::int64_t count);

}  // namespace ashen
