// FrameSplitter: a frame's length is bounded before the splitter waits for its bytes, so a
// hostile length can neither make it read outside the stream nor grow the buffer without end.
#include "net/frame_splitter.h"

#include <algorithm>

#include "base/composite_format.h"
#include "base/log.h"
#include "net/message_splitter.h"
#include "net/protocol_error.h"

namespace ashen {

FrameSplitter::FrameSplitter(std::int32_t maxFrameLength) : maxFrameLength_(maxFrameLength) {}

std::int32_t FrameSplitter::peekLength(const ByteBuffer& reader) const {
  const std::int32_t length = ByteBuffer::ToInt(
      std::span<const std::uint8_t>(reader.Buffer(), static_cast<std::size_t>(reader.Size())), reader.ReadPosition(),
      false);
  if (length < 1) throw ProtocolError(Format("frame length {0} is below 1", length));
  if (length > maxFrameLength_) {
    throw ProtocolError(Format("frame length {0} is above the limit of {1}", length, maxFrameLength_));
  }
  return length;
}

bool FrameSplitter::HavePkg(const ByteBuffer& reader) const {
  if (reader.Count() < PkgSize) return false;
  return reader.Count() - PkgSize >= peekLength(reader);
}

// Growing straight to the frame's size costs one copy of what has arrived, where growing a
// step at a time would copy the whole buffer once per step.
std::int32_t FrameSplitter::GrowthToHoldFrame(const ByteBuffer& reader, std::int32_t step) const {
  if (reader.Count() < PkgSize) return step;
  const std::int64_t missing = std::int64_t{PkgSize} + peekLength(reader) - reader.Size();
  const std::int64_t steps = std::max<std::int64_t>(1, (missing + step - 1) / step);
  return static_cast<std::int32_t>(steps * step);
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

// The growth of the inflate buffer is logged once per body, however many times it doubled.
void FrameSplitter::UnzipBytes(std::span<const std::uint8_t> body) {
  const std::int32_t sizeBefore = tempGzipBuffer_.Size();
  const bool withinLimit = inflateWithinLimit(body);
  if (tempGzipBuffer_.Size() != sizeBefore) Log::Warning("FastExpandBuffer Size: {0}", tempGzipBuffer_.Size());
  if (!withinLimit) throw ProtocolError(Format("gzip body inflates beyond the limit of {0}", maxFrameLength_));
}

bool FrameSplitter::inflateWithinLimit(std::span<const std::uint8_t> body) {
  decoder_.Begin(body);
  tempGzipBuffer_.ResetPosition();
  for (;;) {
    if (tempGzipBuffer_.WritePosition() == tempGzipBuffer_.Size()) growInflateBuffer();
    const std::size_t count = decoder_.Read(
        std::span<std::uint8_t>(tempGzipBuffer_.Buffer() + tempGzipBuffer_.WritePosition(),
                                static_cast<std::size_t>(tempGzipBuffer_.Size() - tempGzipBuffer_.WritePosition())));
    if (count == 0) return true;
    tempGzipBuffer_.MoveWritePosition(static_cast<std::int32_t>(count));
    if (tempGzipBuffer_.WritePosition() > maxFrameLength_) return false;
  }
}

// Doubling keeps the copies for a body of n bytes below 2n in all. The buffer stops one byte past
// the limit: that byte is enough to tell a body that inflates beyond it.
void FrameSplitter::growInflateBuffer() {
  const std::int64_t size = tempGzipBuffer_.Size();
  const std::int64_t doubled = std::min<std::int64_t>(2 * size, std::int64_t{maxFrameLength_} + 1);
  tempGzipBuffer_.ExpandBufferQuietly(static_cast<std::int32_t>(doubled - size));
}

}  // namespace ashen
