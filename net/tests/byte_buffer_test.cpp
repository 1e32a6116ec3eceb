// ByteBuffer: byte order of every scalar, growth, compaction and failed reads.
#include "net/byte_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"

namespace ashen {
namespace {

std::vector<std::uint8_t> unread(const ByteBuffer& buffer) {
  return {buffer.Buffer() + buffer.ReadPosition(), buffer.Buffer() + buffer.WritePosition()};
}

struct ScalarCase {
  const char* name;
  std::function<void(ByteBuffer&)> write;
  std::vector<std::uint8_t> bigEndianBytes;
  std::function<bool(ByteBuffer&)> readsBack;
};

std::vector<ScalarCase> scalarCases() {
  return {
      {"Int 1", [](ByteBuffer& b) { b.WriteInt(1); }, {0, 0, 0, 1}, [](ByteBuffer& b) { return b.ReadInt() == 1; }},
      {"Int min", [](ByteBuffer& b) { b.WriteInt(std::numeric_limits<std::int32_t>::min()); }, {0x80, 0, 0, 0},
       [](ByteBuffer& b) { return b.ReadInt() == std::numeric_limits<std::int32_t>::min(); }},
      {"UInt", [](ByteBuffer& b) { b.WriteUInt(0xF1020304u); }, {0xF1, 2, 3, 4},
       [](ByteBuffer& b) { return b.ReadUInt() == 0xF1020304u; }},
      {"Short", [](ByteBuffer& b) { b.WriteShort(-2); }, {0xFF, 0xFE}, [](ByteBuffer& b) { return b.ReadShort() == -2; }},
      {"UShort", [](ByteBuffer& b) { b.WriteUShort(0xABCD); }, {0xAB, 0xCD},
       [](ByteBuffer& b) { return b.ReadUshort() == 0xABCD; }},
      {"Char", [](ByteBuffer& b) { b.WriteChar(u'\u4E2D'); }, {0x4E, 0x2D},
       [](ByteBuffer& b) { return b.ReadChar() == u'\u4E2D'; }},
      {"Long", [](ByteBuffer& b) { b.WriteLong(-0x0102030405060708); }, {0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8, 0xF8},
       [](ByteBuffer& b) { return b.ReadLong() == -0x0102030405060708; }},
      {"ULong", [](ByteBuffer& b) { b.WriteULong(0x0102030405060708u); }, {1, 2, 3, 4, 5, 6, 7, 8},
       [](ByteBuffer& b) { return static_cast<std::uint64_t>(b.ReadLong()) == 0x0102030405060708u; }},
      {"Float", [](ByteBuffer& b) { b.WriteFloat(1.5f); }, {0x3F, 0xC0, 0, 0},
       [](ByteBuffer& b) { return b.ReadFloat() == 1.5f; }},
      {"Double", [](ByteBuffer& b) { b.WriteDouble(-0.1); }, {0xBF, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A},
       [](ByteBuffer& b) { return b.ReadDouble() == -0.1; }},
      {"Double NaN payload kept",
       [](ByteBuffer& b) { b.WriteDouble(std::numeric_limits<double>::quiet_NaN()); },
       {0x7F, 0xF8, 0, 0, 0, 0, 0, 0}, [](ByteBuffer& b) { return std::isnan(b.ReadDouble()); }},
      {"Bool", [](ByteBuffer& b) { b.WriteBool(true); }, {1}, [](ByteBuffer& b) { return b.ReadBool(); }},
      {"Byte", [](ByteBuffer& b) { b.WriteByte(0xFE); }, {0xFE}, [](ByteBuffer& b) { return b.ReadByte() == 0xFE; }},
  };
}

TEST(ByteBufferTest, EveryScalarRoundTripsInBothByteOrders) {
  for (const ScalarCase& c : scalarCases()) {
    for (const bool littleEndian : {false, true}) {
      ByteBuffer buffer(littleEndian);
      c.write(buffer);
      std::vector<std::uint8_t> expected = c.bigEndianBytes;
      if (littleEndian) std::reverse(expected.begin(), expected.end());
      EXPECT_EQ(unread(buffer), expected) << c.name << (littleEndian ? " little" : " big");
      EXPECT_TRUE(c.readsBack(buffer)) << c.name << (littleEndian ? " little" : " big");
      EXPECT_EQ(buffer.State(), 2) << c.name;
    }
  }
}

TEST(ByteBufferTest, StringsCarryA16BitLength) {
  ByteBuffer buffer(false);
  buffer.WriteString("");
  buffer.WriteString("王国");
  EXPECT_EQ(buffer.ReadString(), "");
  EXPECT_EQ(buffer.ReadString(), "王国");

  // Only the low 16 bits of 65537 survive, so the text reads back as one byte.
  ByteBuffer longText(false);
  longText.WriteString(std::string(65537, 'x'));
  EXPECT_EQ(longText.WritePosition(), 2 + 65537);
  EXPECT_EQ(longText.ReadString(), "x");
  EXPECT_EQ(longText.ReadString(3), "xxx");
}

TEST(ByteBufferTest, BoolIsTrueOnlyForOne) {
  ByteBuffer buffer(std::vector<std::uint8_t>{2, 1, 0}, false);
  EXPECT_FALSE(buffer.ReadBool());
  EXPECT_TRUE(buffer.ReadBool());
  EXPECT_FALSE(buffer.ReadBool());
}

TEST(ByteBufferTest, WriteGrowsByWholeBlocks) {
  struct Case {
    std::int32_t size, readPosition, writePosition, count, grownSize, grownWrite;
  };
  const Case cases[] = {
      {8192, 0, 0, 10000, 8192 + 9 * 1024, 10000},  // 784 more than 9 blocks still fits the old tail
      {8192, 0, 8000, 1000, 8192 + 1024, 9000},     // the remainder does not fit the tail: one block more
      {100, 40, 100, 10, 100 + 1024, 70},           // only the 60 unread bytes move along
      {0, 0, 0, 1, 1024, 1},
  };
  for (const Case& c : cases) {
    ByteBuffer buffer(c.size, true);
    for (std::int32_t i = 0; i < c.writePosition; ++i) buffer.Buffer()[i] = static_cast<std::uint8_t>(i);
    buffer.MoveReadPositionTo(c.readPosition);
    buffer.MoveWritePositionTo(c.writePosition);
    const std::vector<std::uint8_t> before = unread(buffer);
    buffer.Write(std::vector<std::uint8_t>(static_cast<std::size_t>(c.count), 0xAA));
    EXPECT_EQ(buffer.Size(), c.grownSize) << c.size << "/" << c.count;
    EXPECT_EQ(buffer.ReadPosition(), 0);
    EXPECT_EQ(buffer.WritePosition(), c.grownWrite);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), buffer.Buffer()));
  }
}

TEST(ByteBufferTest, WriteThatFitsStaysInPlace) {
  ByteBuffer buffer(16, false);
  buffer.MoveReadPositionTo(4);
  buffer.MoveWritePositionTo(8);
  buffer.WriteInt(7);
  EXPECT_EQ(buffer.Size(), 16);
  EXPECT_EQ(buffer.ReadPosition(), 4);
  EXPECT_EQ(buffer.WritePosition(), 12);
}

TEST(ByteBufferTest, FastExpandGrowsByTheAmountAskedAndLogs) {
  testing::LogCapture log;
  ByteBuffer buffer(100, false);
  buffer.MoveReadPositionTo(10);
  buffer.MoveWritePositionTo(100);
  buffer.Buffer()[10] = 42;
  buffer.FastExpandBuffer(50);
  EXPECT_EQ(buffer.Size(), 150);
  EXPECT_EQ(buffer.ReadPosition(), 0);
  EXPECT_EQ(buffer.WritePosition(), 90);
  EXPECT_EQ(buffer.Buffer()[0], 42);
  EXPECT_TRUE(log.contains("FastExpandBuffer Size: 150"));

  buffer.FastExpandBuffer(60);  // exactly fits
  EXPECT_EQ(buffer.Size(), 150);
}

TEST(ByteBufferTest, ResetIndexCompacts) {
  ByteBuffer buffer(64, false);
  for (std::int32_t i = 0; i < 64; ++i) buffer.Buffer()[i] = static_cast<std::uint8_t>(i);
  buffer.MoveReadPositionTo(10);
  buffer.MoveWritePositionTo(30);
  buffer.ResetIndex();
  EXPECT_EQ(buffer.ReadPosition(), 0);
  EXPECT_EQ(buffer.WritePosition(), 20);
  EXPECT_EQ(buffer.Buffer()[0], 10);
  EXPECT_EQ(buffer.Buffer()[19], 29);

  buffer.MoveReadPositionTo(20);
  buffer.ResetIndex();
  EXPECT_EQ(buffer.WritePosition(), 0);

  testing::LogCapture log;
  buffer.MoveReadPositionTo(5);
  buffer.ResetIndex();
  EXPECT_EQ(buffer.State(), 0);
  EXPECT_EQ(buffer.ReadPosition(), 5);
  EXPECT_TRUE(log.contains("Read and write position error"));
}

TEST(ByteBufferTest, FailedReadsThrowWithTheirPositionRule) {
  ByteBuffer buffer(std::vector<std::uint8_t>{1, 2, 3}, false);
  buffer.MoveReadPositionTo(3);
  EXPECT_THROW(buffer.ReadByte(), std::out_of_range);
  EXPECT_THROW(buffer.ReadBool(), std::out_of_range);
  EXPECT_EQ(buffer.ReadPosition(), 3);

  buffer.MoveReadPositionTo(1);
  EXPECT_THROW(buffer.ReadInt(), std::out_of_range);
  EXPECT_EQ(buffer.ReadPosition(), 5);

  buffer.MoveReadPositionTo(1);
  EXPECT_THROW(buffer.Read(3), std::out_of_range);
  EXPECT_THROW(buffer.ReadString(3), std::out_of_range);
  EXPECT_EQ(buffer.ReadPosition(), 1);
  EXPECT_TRUE(buffer.Read(0).empty());

  // Reads are bounded by storage, not by the write position.
  buffer.MoveWritePositionTo(1);
  EXPECT_EQ(buffer.ReadByte(), 2);
  EXPECT_EQ(buffer.State(), 0);
  EXPECT_EQ(buffer.Count(), 0);
}

TEST(ByteBufferTest, ConstructorsAndSetBufferPlaceThePositions) {
  ByteBuffer wrapped(std::vector<std::uint8_t>{9, 8, 7, 6, 5}, 1, 3, true);
  EXPECT_EQ(wrapped.ReadPosition(), 1);
  EXPECT_EQ(wrapped.WritePosition(), 4);
  EXPECT_EQ(wrapped.ReadByte(), 8);

  std::vector<std::uint8_t> outside{0, 0, 0, 0, 1, 0};
  ByteBuffer view(false);
  view.SetBuffer(outside, 2, 4);
  EXPECT_EQ(view.Size(), 6);
  EXPECT_EQ(view.ReadInt(), 1 << 8);
  EXPECT_EQ(ByteBuffer::ToInt(outside, 1, true), 1 << 24);
  EXPECT_THROW(ByteBuffer::ToInt(outside, 3, true), std::out_of_range);

  view.Dispose();
  EXPECT_EQ(view.Size(), 0);
  EXPECT_EQ(view.Buffer(), nullptr);
}

}  // namespace
}  // namespace ashen
