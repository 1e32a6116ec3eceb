// Building server frames. Every integer is big-endian.
#include "tools/gameserver/server_frames.h"

#include <zlib.h>

#include <stdexcept>

namespace ashen::gameserver {

void AppendInt(Bytes& out, std::uint32_t value) {
  const std::size_t at = out.size();
  out.resize(at + 4);
  for (std::size_t i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

Bytes Body(std::uint8_t kind, std::int32_t packetId, std::span<const Record> records) {
  Bytes body{kind};
  AppendInt(body, static_cast<std::uint32_t>(packetId));
  for (const Record& record : records) {
    AppendInt(body, static_cast<std::uint32_t>(record.payload.size() + 8));
    AppendInt(body, static_cast<std::uint32_t>(record.reqId));
    AppendInt(body, record.msgId);
    body.insert(body.end(), record.payload.begin(), record.payload.end());
  }
  return body;
}

Bytes FrameWithFlag(std::span<const std::uint8_t> body, std::uint8_t flag) {
  Bytes frame;
  frame.reserve(body.size() + 5);
  AppendInt(frame, static_cast<std::uint32_t>(body.size() + 1));
  frame.push_back(flag);
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

Bytes Frame(std::span<const std::uint8_t> body, bool gzip) {
  if (!gzip) return FrameWithFlag(body, 0);
  const Bytes compressed = Gzip(body);
  return FrameWithFlag(compressed, 1);
}

Bytes Gzip(std::span<const std::uint8_t> bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  Bytes out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

Bytes Concat(std::span<const Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

Bytes BadLength(std::int32_t length, std::span<const std::uint8_t> tail) {
  Bytes frame;
  AppendInt(frame, static_cast<std::uint32_t>(length));
  frame.insert(frame.end(), tail.begin(), tail.end());
  return frame;
}

Bytes BodyWithRecordLength(std::int32_t recordLength, std::size_t bytesAfter) {
  Bytes body{kWithPacketId};
  AppendInt(body, 5);
  AppendInt(body, static_cast<std::uint32_t>(recordLength));
  body.resize(body.size() + bytesAfter, 0x5A);
  return body;
}

Bytes RecordPastBody(std::int32_t extra) {
  const Record first{1, 2, Bytes(3, 0x11)};
  Bytes body = Body(kWithPacketId, 9, std::span(&first, 1));
  AppendInt(body, static_cast<std::uint32_t>(8 + 4 + extra));
  AppendInt(body, 7);
  AppendInt(body, 8);
  body.resize(body.size() + 4, 0x22);
  return body;
}

Bytes CorruptGzipFrame(std::span<const std::uint8_t> body) {
  Bytes compressed = Gzip(body);
  // Past the 10-byte header, inside the deflate data and the trailer.
  for (std::size_t i = 10; i < compressed.size(); ++i) compressed[i] = static_cast<std::uint8_t>(compressed[i] ^ 0xA5);
  return FrameWithFlag(compressed, 1);
}

}  // namespace ashen::gameserver
