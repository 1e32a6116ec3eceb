// MessageSplitter: splits one frame body into its message records and hands each to the sink.
#pragma once

#include "net/byte_buffer.h"
#include "net/net_event_sink.h"

namespace ashen {

class MessageSplitter {
 public:
  // Body kinds of the header byte.
  static constexpr std::uint8_t kDiscardBody = 1;
  static constexpr std::uint8_t kPacketIdZero = 3;
  // reqId and msgId, the part of a record length that is not payload.
  static constexpr std::int32_t kRecordIdsSize = 8;

  // `body` holds exactly one body, from its read position to its write position. Records that
  // precede a malformed one are delivered; then ProtocolError is thrown, and nothing outside
  // the body is read.
  static void OnReceivedMessage(ByteBuffer& body, NetEventSink& sink);
};

}  // namespace ashen
