// FrameSplitter: a frame's length is bounded before the splitter waits for its bytes, so a
// hostile length can neither make it read outside the stream nor grow the buffer without end.
#include "net/frame_splitter.h"

#include "base/composite_format.h"
#include "net/message_splitter.h"
#include "net/protocol_error.h"

namespace ashen {

FrameSplitter::FrameSplitter(std::int32_t maxFrameLength) : maxFrameLength_(maxFrameLength) {}

bool FrameSplitter::HavePkg(const ByteBuffer& reader) const {
  if (reader.Count() < PkgSize) return false;
  const std::int32_t length = ByteBuffer::ToInt(
      std::span<const std::uint8_t>(reader.Buffer(), static_cast<std::size_t>(reader.Size())), reader.ReadPosition(),
      false);
  if (length < 1) throw ProtocolError(Format("frame length {0} is below 1", length));
  if (length > maxFrameLength_) {
    throw ProtocolError(Format("frame length {0} is above the limit of {1}", length, maxFrameLength_));
  }
  return reader.Count() - PkgSize >= length;
}

void FrameSplitter::OnReceive(ByteBuffer& reader, NetEventSink& sink) {
  while (HavePkg(reader)) {
    const std::int32_t bodyLength = reader.ReadInt() - 1;
    const std::uint8_t flag = reader.ReadByte();
    const std::span<std::uint8_t> body(reader.Buffer() + reader.ReadPosition(), static_cast<std::size_t>(bodyLength));
    reader.MoveReadPosition(bodyLength);
    if (flag == kGzipFlag) {
      UnzipBytes(body);
      tempBuffer_.SetBuffer(
          std::span<std::uint8_t>(tempGzipBuffer_.Buffer(), static_cast<std::size_t>(tempGzipBuffer_.WritePosition())),
          0, tempGzipBuffer_.WritePosition());
    } else {
      tempBuffer_.SetBuffer(body, 0, bodyLength);
    }
    MessageSplitter::OnReceivedMessage(tempBuffer_, sink);
  }
}

void FrameSplitter::UnzipBytes(std::span<const std::uint8_t> body) {
  decoder_.Begin(body);
  tempGzipBuffer_.ResetPosition();
  for (;;) {
    tempGzipBuffer_.FastExpandBuffer(kInflateStep);
    const std::size_t count = decoder_.Read(std::span<std::uint8_t>(
        tempGzipBuffer_.Buffer() + tempGzipBuffer_.WritePosition(), static_cast<std::size_t>(kInflateStep)));
    if (count == 0) return;
    tempGzipBuffer_.MoveWritePosition(static_cast<std::int32_t>(count));
    if (tempGzipBuffer_.WritePosition() > maxFrameLength_) {
      throw ProtocolError(Format("gzip body inflates beyond the limit of {0}", maxFrameLength_));
    }
  }
}

}  // namespace ashen
