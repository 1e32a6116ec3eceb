// FrameSplitter and MessageSplitter without a socket: frames cut at every point, bodies of each
// kind, compressed bodies, and malformed input that must end the stream without reading past it.
#include "net/frame_splitter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/composite_format.h"
#include "net/protocol_error.h"
#include "net/tests/recording_sink.h"
#include "tests/support/log_capture.h"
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

// Bodies hundreds of times their compressed size. The inflate buffer doubles, so it reaches the
// limit in a few steps, and logs its growth once per body; it stops one byte past the limit, where
// a body too large is refused, and a second body of the same size finds it grown already.
TEST(FrameSplitterTest, TheInflateBufferDoublesUpToTheLimitAndWarnsOncePerBody) {
  constexpr std::int32_t kLimit = 1 << 20;
  struct Case {
    const char* name;
    std::size_t inflatedSize;
    std::size_t delivered;
  };
  const Case cases[] = {
      {"exactly the limit", kLimit, 2},
      {"one byte over", kLimit + 1, 0},
      {"sixteen times over", 16 * kLimit, 0},
  };
  constexpr std::size_t kBodyHeaderAndIds = 5 + 12;
  for (const Case& c : cases) {
    testing::LogCapture log;
    const std::vector<gs::Record> record = {{1, 2, gs::Bytes(c.inflatedSize - kBodyHeaderAndIds, 'z')}};
    const gs::Bytes frame = gs::Frame(gs::Body(gs::kWithPacketId, 8, record), true);
    ASSERT_LT(frame.size() * 500, c.inflatedSize) << c.name;
    const gs::Bytes twice[] = {frame, frame};
    FrameSplitter splitter(kLimit);
    ByteBuffer reader(gs::Concat(twice), false);
    RecordingSink sink;
    if (c.delivered > 0) {
      splitter.OnReceive(reader, sink);
    } else {
      EXPECT_THROW(splitter.OnReceive(reader, sink), ProtocolError) << c.name;
    }
    EXPECT_EQ(sink.messages.size(), c.delivered) << c.name;
    EXPECT_EQ(log.count("FastExpandBuffer Size: "), 1u) << c.name;
    EXPECT_TRUE(log.contains(Format("FastExpandBuffer Size: {0}", kLimit + 1))) << c.name;
  }
}

// A full reader grows once, by whole steps, to hold the frame whose length it has read.
TEST(FrameSplitterTest, AFullReaderGrowsByTheStepsItsFrameNeeds) {
  constexpr std::int32_t kStep = 100;
  struct Case {
    std::int32_t frameLength;
    std::int32_t growth;
  };
  // The reader holds 250 bytes: the length field and 246 bytes of the frame.
  const Case cases[] = {{247, 100}, {346, 100}, {347, 200}, {1000, 800}, {5000, 4800}};
  for (const Case& c : cases) {
    FrameSplitter splitter(5000);
    RecordingSink sink;
    ByteBuffer reader(std::vector<std::uint8_t>(gs::BadLength(c.frameLength, gs::Bytes(246, 0))), false);
    splitter.OnReceive(reader, sink);
    EXPECT_EQ(splitter.GrowthToHoldFrame(reader, kStep), c.growth) << c.frameLength;
  }
  ByteBuffer lengthCutShort(std::vector<std::uint8_t>{0, 0, 1}, false);
  EXPECT_EQ(FrameSplitter(5000).GrowthToHoldFrame(lengthCutShort, kStep), kStep);
}

}  // namespace
}  // namespace ashen
