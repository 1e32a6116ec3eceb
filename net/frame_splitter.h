// FrameSplitter: cuts a received byte stream into frames, inflates compressed bodies and passes
// each body to the MessageSplitter. One receive thread uses it at a time; its buffers and its
// decoder are reused for the life of the connection's client.
#pragma once

#include <cstdint>
#include <span>

#include "net/byte_buffer.h"
#include "net/net_event_sink.h"
#include "platform/socket/inflater.h"

namespace ashen {

class FrameSplitter {
 public:
  // The width of the frame length field.
  static constexpr std::int32_t PkgSize = 4;
  static constexpr std::int32_t kInflateBufferSize = 131072;
  static constexpr std::int32_t kInflateStep = 8192;
  static constexpr std::uint8_t kGzipFlag = 1;

  // Frames longer than `maxFrameLength`, and bodies inflating beyond it, are refused.
  explicit FrameSplitter(std::int32_t maxFrameLength);

  // Delivers every whole frame from reader's read position on and leaves a partial one unread.
  // Throws ProtocolError for a malformed frame and std::runtime_error for a corrupt gzip body;
  // nothing outside the frame is read.
  void OnReceive(ByteBuffer& reader, NetEventSink& sink);

  std::int32_t MaxFrameLength() const { return maxFrameLength_; }

 private:
  bool HavePkg(const ByteBuffer& reader) const;
  void UnzipBytes(std::span<const std::uint8_t> body);

  std::int32_t maxFrameLength_;
  ByteBuffer tempBuffer_{false};
  ByteBuffer tempGzipBuffer_{kInflateBufferSize, false};
  socket::Inflater decoder_;
};

}  // namespace ashen
