// ConnEvent: what the socket layer tells the main thread about its connection.
#pragma once

#include <cstdint>

namespace ashen {

enum class ConnEvent : std::int32_t { Connected = 0, Disconnected = 1 };

}  // namespace ashen
