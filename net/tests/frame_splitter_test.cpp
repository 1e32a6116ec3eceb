// FrameSplitter and MessageSplitter without a socket: frames cut at every point, bodies of each
// kind, compressed bodies, and malformed input that must end the stream without reading past it.
#include "net/frame_splitter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "net/protocol_error.h"
#include "net/tests/recording_sink.h"
#include "tools/gameserver/server_frames.h"

namespace ashen {
namespace {

namespace gs = gameserver;
using testing::Delivered;
using testing::RecordingSink;

gs::Bytes bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

const std::vector<gs::Record> kThreeRecords = {
    {11, 101, bytesOf("first")}, {12, 102, {}}, {13, 0xFFFFFFFEu, bytesOf("third record")}};

std::vector<Delivered> expectedOf(std::int32_t packetId, const std::vector<gs::Record>& records) {
  std::vector<Delivered> expected;
  for (const gs::Record& r : records) expected.push_back({packetId, r.msgId, r.reqId, r.payload});
  return expected;
}

// Feeds `stream` as receives ending at `cuts`, the way the socket client drives the splitter.
std::vector<Delivered> splitInReceives(const gs::Bytes& stream, const std::vector<std::size_t>& cuts,
                                       std::vector<std::size_t>* deliveredAfter = nullptr) {
  FrameSplitter splitter(1 << 20);
  ByteBuffer reader(64, false);
  RecordingSink sink;
  std::size_t from = 0;
  std::vector<std::size_t> ends = cuts;
  ends.push_back(stream.size());
  for (const std::size_t end : ends) {
    reader.Write(std::span(stream).subspan(from, end - from));
    from = end;
    splitter.OnReceive(reader, sink);
    reader.ResetIndex();
    if (deliveredAfter != nullptr) deliveredAfter->push_back(sink.messages.size());
  }
  return sink.messages;
}

TEST(FrameSplitterTest, AFrameCutAtEveryPointIsDeliveredOnceAfterItsLastByte) {
  for (const bool gzip : {false, true}) {
    const gs::Bytes frame = gs::Frame(gs::Body(gs::kWithPacketId, 42, kThreeRecords), gzip);
    for (std::size_t cut = 1; cut < frame.size(); ++cut) {
      std::vector<std::size_t> counts;
      EXPECT_EQ(splitInReceives(frame, {cut}, &counts), expectedOf(42, kThreeRecords)) << cut;
      EXPECT_EQ(counts, (std::vector<std::size_t>{0, 3})) << cut;
    }
  }
}

TEST(FrameSplitterTest, EveryPairOfCutsAcrossTwoFramesKeepsOrder) {
  const gs::Record a{1, 2, bytesOf("a")};
  const gs::Record b{3, 4, bytesOf("bb")};
  const gs::Bytes frames[] = {gs::Frame(gs::Body(gs::kWithPacketId, 5, std::span(&a, 1))),
                              gs::Frame(gs::Body(gs::kPacketIdZero, 77, std::span(&b, 1)), true)};
  const gs::Bytes stream = gs::Concat(frames);
  const std::vector<Delivered> expected = {{5, 2, 1, bytesOf("a")}, {0, 4, 3, bytesOf("bb")}};
  EXPECT_EQ(splitInReceives(stream, {}), expected);
  for (std::size_t first = 1; first < stream.size(); ++first) {
    for (std::size_t second = first; second < stream.size(); ++second) {
      ASSERT_EQ(splitInReceives(stream, {first, second}), expected) << first << "," << second;
    }
  }
}

TEST(FrameSplitterTest, BodyKindsDecideThePacketId) {
  const gs::Bytes frames[] = {gs::Frame(gs::Body(gs::kDiscardBody, 9, kThreeRecords)),
                              gs::Frame(gs::Body(gs::kPacketIdZero, 77, kThreeRecords)),
                              gs::Frame(gs::Body(0, -8, kThreeRecords)),
                              gs::Frame(gs::Body(gs::kWithPacketId, 6, {}))};
  std::vector<Delivered> expected = expectedOf(0, kThreeRecords);
  const std::vector<Delivered> other = expectedOf(-8, kThreeRecords);
  expected.insert(expected.end(), other.begin(), other.end());
  EXPECT_EQ(splitInReceives(gs::Concat(frames), {}), expected);
}

TEST(FrameSplitterTest, ACompressedBodyIsDeliveredLikeThePlainOne) {
  std::vector<gs::Record> records;
  for (std::int32_t i = 0; i < 20; ++i) records.push_back({i, static_cast<std::uint32_t>(i * 3), gs::Bytes(8000, static_cast<std::uint8_t>(i))});
  const gs::Bytes body = gs::Body(gs::kWithPacketId, 3, records);
  ASSERT_GT(body.size(), static_cast<std::size_t>(FrameSplitter::kInflateBufferSize));  // the output buffer grows
  EXPECT_EQ(splitInReceives(gs::Frame(body, true), {}), splitInReceives(gs::Frame(body), {}));
  EXPECT_EQ(splitInReceives(gs::Frame(body, true), {}), expectedOf(3, records));
}

// The stream sits at the very end of the reader's storage, so a read past the frame would
// leave the storage and be caught (by the buffer's bounds, and by ASan).
void expectRefused(const gs::Bytes& stream, std::int32_t maxFrameLength, std::size_t deliveredFirst, const char* name) {
  FrameSplitter splitter(maxFrameLength);
  ByteBuffer reader(std::vector<std::uint8_t>(stream), false);
  RecordingSink sink;
  EXPECT_THROW(splitter.OnReceive(reader, sink), std::runtime_error) << name;
  EXPECT_EQ(sink.messages.size(), deliveredFirst) << name;
}

TEST(FrameSplitterTest, MalformedInputIsRefusedWithoutReadingOutsideTheFrame) {
  const gs::Record one{1, 1, bytesOf("ok")};
  const gs::Bytes good = gs::Frame(gs::Body(gs::kWithPacketId, 1, std::span(&one, 1)));
  const gs::Bytes bigBody = gs::Body(gs::kWithPacketId, 1, std::vector<gs::Record>{{1, 1, gs::Bytes(200000, 0)}});
  struct Case {
    const char* name;
    gs::Bytes stream;
    std::int32_t maxFrameLength = 1 << 20;
    std::size_t deliveredFirst = 0;
  };
  gs::Bytes truncatedGzip = gs::Gzip(gs::Body(gs::kWithPacketId, 1, std::span(&one, 1)));
  truncatedGzip.resize(truncatedGzip.size() - 6);
  gs::Bytes lengthCutShort = gs::Body(gs::kWithPacketId, 5, {});
  lengthCutShort.insert(lengthCutShort.end(), {0, 0});
  const gs::Bytes goodThenBad[] = {good, gs::BadLength(0, gs::Bytes(4, 0))};
  const Case cases[] = {
      {"length 0", gs::BadLength(0, gs::Bytes(8, 0))},
      {"length -1", gs::BadLength(-1)},
      {"length min", gs::BadLength(INT32_MIN, gs::Bytes(3, 0))},
      {"length above the limit", gs::BadLength((1 << 20) + 1)},
      {"empty body", gs::FrameWithFlag({}, 0)},
      {"packet id cut short", gs::FrameWithFlag(gs::Bytes{2, 0, 0, 0}, 0)},
      {"record length cut short", gs::Frame(lengthCutShort)},
      {"record length 7", gs::Frame(gs::BodyWithRecordLength(7, 20))},
      {"record length negative", gs::Frame(gs::BodyWithRecordLength(-1, 20))},
      {"record ids cut short", gs::Frame(gs::BodyWithRecordLength(8, 4))},
      {"record past its body", gs::Frame(gs::RecordPastBody(1)), 1 << 20, 1},
      {"corrupt gzip", gs::CorruptGzipFrame(gs::Body(gs::kWithPacketId, 1, std::span(&one, 1)))},
      {"truncated gzip", gs::FrameWithFlag(truncatedGzip, 1)},
      {"plain body flagged as gzip", gs::FrameWithFlag(gs::Body(gs::kWithPacketId, 1, std::span(&one, 1)), 1)},
      {"inflates above the limit", gs::Frame(bigBody, true), 100000},
      {"good frame, then length 0", gs::Concat(goodThenBad), 1 << 20, 1},
  };
  for (const Case& c : cases) expectRefused(c.stream, c.maxFrameLength, c.deliveredFirst, c.name);
}

TEST(FrameSplitterTest, AFrameUpToTheLimitIsAwaitedAndOneAboveIsRefusedAtOnce) {
  FrameSplitter splitter(1000);
  RecordingSink sink;
  ByteBuffer waiting(std::vector<std::uint8_t>(gs::BadLength(1000, gs::Bytes(10, 0))), false);
  splitter.OnReceive(waiting, sink);
  EXPECT_EQ(waiting.ReadPosition(), 0);  // only its first bytes are here: wait for the rest
  ByteBuffer refused(std::vector<std::uint8_t>(gs::BadLength(1001)), false);
  EXPECT_THROW(splitter.OnReceive(refused, sink), ProtocolError);
}

}  // namespace
}  // namespace ashen
