// What the local game server writes: frames, bodies and records in the server's wire format,
// and the malformed variants the fault tests send.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ashen::gameserver {

using Bytes = std::vector<std::uint8_t>;

struct Record {
  std::int32_t reqId = 0;
  std::uint32_t msgId = 0;
  Bytes payload;
};

// Body kinds.
constexpr std::uint8_t kDiscardBody = 1;
constexpr std::uint8_t kPacketIdZero = 3;
constexpr std::uint8_t kWithPacketId = 2;

void AppendInt(Bytes& out, std::uint32_t value);

// Kind byte, packet id, then the records back to back.
Bytes Body(std::uint8_t kind, std::int32_t packetId, std::span<const Record> records);
// Length, compression flag, body; gzip-compresses the body when asked.
Bytes Frame(std::span<const std::uint8_t> body, bool gzip = false);
// A frame whose flag byte is `flag` and whose body is written as given.
Bytes FrameWithFlag(std::span<const std::uint8_t> body, std::uint8_t flag);
Bytes Gzip(std::span<const std::uint8_t> bytes);
Bytes Concat(std::span<const Bytes> parts);

// A length field of `length` followed by `tail` (none of it need match the length).
Bytes BadLength(std::int32_t length, std::span<const std::uint8_t> tail = {});
// A body whose last record claims `extra` bytes more than the body holds.
Bytes RecordPastBody(std::int32_t extra);
// A body whose only record has length `recordLength` with `bytesAfter` payload bytes present.
Bytes BodyWithRecordLength(std::int32_t recordLength, std::size_t bytesAfter);
// A gzip-flagged frame whose compressed body is damaged after its header.
Bytes CorruptGzipFrame(std::span<const std::uint8_t> body);

}  // namespace ashen::gameserver
