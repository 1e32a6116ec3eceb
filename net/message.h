// Message: one received server message on its way from the socket thread to Lua.
#pragma once

#include <cstdint>

#include "net/byte_buffer.h"

namespace ashen {

struct Message {
  explicit Message(std::int32_t dataSize) : Data(dataSize, true) {}

  std::int32_t PacketId = -1;
  std::uint32_t MsgId = 0;
  std::int32_t ReqId = -1;
  // Only the payload, from 0 to its write position.
  ByteBuffer Data;
};

}  // namespace ashen
