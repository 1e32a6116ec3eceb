// ConnEvent: what the socket layer tells the main thread about its connection.
#pragma once

#include <cstdint>

#include "platform/lua/class_info.h"

namespace ashen {

enum class ConnEvent : std::int32_t { Connected = 0, Disconnected = 1 };

// Client.ConnEvent: the values by name, as the integers NetworkManager.AddConnEvent takes.
const lua::ClassInfo& ConnEventLuaValues();

}  // namespace ashen
