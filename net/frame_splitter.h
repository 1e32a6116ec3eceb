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
  static constexpr std::uint8_t kGzipFlag = 1;

  // Frames longer than `maxFrameLength`, and bodies inflating beyond it, are refused.
  explicit FrameSplitter(std::int32_t maxFrameLength);

  // Delivers every whole frame from reader's read position on and leaves a partial one unread.
  // Throws ProtocolError for a malformed frame and std::runtime_error for a corrupt gzip body;
  // nothing outside the frame is read.
  void OnReceive(ByteBuffer& reader, NetEventSink& sink);

  // How much a full `reader`, left by OnReceive, must grow to hold all of the frame that starts
  // at its read position: whole steps of `step`, at least one. OnReceive has bounded that
  // frame's length, so a reader never grows beyond the limit and one step.
  std::int32_t GrowthToHoldFrame(const ByteBuffer& reader, std::int32_t step) const;

  std::int32_t MaxFrameLength() const { return maxFrameLength_; }

 private:
  // The length field at the read position; refused when below 1 or above the limit.
  std::int32_t peekLength(const ByteBuffer& reader) const;
  bool HavePkg(const ByteBuffer& reader) const;
  void UnzipBytes(std::span<const std::uint8_t> body);
  // False as soon as the inflated bytes pass the limit.
  bool inflateWithinLimit(std::span<const std::uint8_t> body);
  void growInflateBuffer();

  std::int32_t maxFrameLength_;
  ByteBuffer tempBuffer_{false};
  ByteBuffer tempGzipBuffer_{kInflateBufferSize, false};
  socket::Inflater decoder_;
};

}  // namespace ashen
