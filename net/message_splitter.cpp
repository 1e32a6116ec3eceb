// MessageSplitter: every length is checked against what is left of the body before it is used.
#include "net/message_splitter.h"

#include "base/composite_format.h"
#include "net/protocol_error.h"

namespace ashen {
namespace {

void require(const ByteBuffer& body, std::int32_t count, const char* what) {
  if (body.Count() < count) {
    throw ProtocolError(Format("message body ends inside the {0}: {1} of {2} bytes left", what, body.Count(), count));
  }
}

}  // namespace

void MessageSplitter::OnReceivedMessage(ByteBuffer& body, NetEventSink& sink) {
  require(body, 1, "body kind");
  const std::uint8_t kind = body.ReadByte();
  if (kind == kDiscardBody) return;
  require(body, 4, "packet id");
  const std::int32_t packetId = body.ReadInt();
  const std::int32_t deliveredPacketId = kind == kPacketIdZero ? 0 : packetId;
  while (body.Count() > 0) {
    require(body, 4, "record length");
    const std::int32_t recordLength = body.ReadInt();
    if (recordLength < kRecordIdsSize || recordLength > body.Count()) {
      throw ProtocolError(Format("record length {0} does not fit the {1} bytes left of its body", recordLength, body.Count()));
    }
    const std::int32_t reqId = body.ReadInt();
    const std::uint32_t msgId = body.ReadUInt();
    const std::int32_t payloadLength = recordLength - kRecordIdsSize;
    sink.AddEvent(deliveredPacketId, msgId, reqId, body, payloadLength);
    body.MoveReadPosition(payloadLength);
  }
}

}  // namespace ashen
