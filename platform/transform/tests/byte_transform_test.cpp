#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/codec/crc32.h"
#include "platform/codec/hex.h"
#include "platform/transform/byte_transform.h"
#include "platform/transform/transform_key.h"
#include "platform/transform/wrapped_format.h"
#include "tests/support/log_capture.h"

namespace ashen::transform {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Native = std::uint8_t* (*)(const std::uint8_t*, std::int32_t, std::int32_t*);

struct Output {
  bool unchanged = false;  // the transform reported length 0
  Bytes bytes;
};

Output run(Native transform, const Bytes& input) {
  std::int32_t length = -1;
  std::uint8_t* buffer = transform(input.data(), static_cast<std::int32_t>(input.size()), &length);
  Output output{length == 0, {}};
  if (length > 0) output.bytes.assign(buffer, buffer + length);
  EXPECT_EQ(buffer == nullptr, length == 0);
  FreeBuffer(buffer);
  return output;
}

Bytes randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

class TransformTest : public ::testing::Test {
 protected:
  void TearDown() override { TransformKey::RestoreDefault(); }

  ashen::testing::LogCapture log_;
};

TEST_F(TransformTest, StripUndoesWrapForManySizes) {
  for (const std::size_t size : std::vector<std::size_t>{1, 2, 3, 15, 16, 17, 63, 64, 65, 1000, 4096, 65543, 1 << 20}) {
    const Bytes payload = randomBytes(size, static_cast<unsigned>(size));
    const auto wrapped = Wrap(payload);
    ASSERT_TRUE(wrapped.has_value());
    EXPECT_EQ(wrapped->size(), payload.size() + kWrapHeaderSize);
    EXPECT_EQ(Wrap(payload), wrapped) << "wrapping must be deterministic";
    const Output out = run(strip, *wrapped);
    EXPECT_FALSE(out.unchanged);
    EXPECT_EQ(out.bytes, payload) << size;
  }
  EXPECT_TRUE(log_.texts().empty());
}

TEST_F(TransformTest, TheFormatIsPinned) {
  TransformKey::Set("pinned test key");
  const Bytes payload = {'a', 'b', 'c'};
  const auto wrapped = Wrap(payload);
  ASSERT_TRUE(wrapped.has_value());
  // Content already packed must stay readable: header layout and keystream are fixed.
  // Header, CRC-32 of "abc" least significant byte first, then ChaCha20 of the payload.
  EXPECT_EQ(codec::ToHex(*wrapped), "414357460100000003000000c2412435" "d817ce");
}

TEST_F(TransformTest, InputWithoutTheMagicPassesThroughSilently) {
  const std::vector<Bytes> inputs = {{}, {'A'}, {'A', 'C', 'W'}, {'A', 'C', 'W', 'G', 1, 0, 0, 0}, randomBytes(3000, 5),
                                     {'U', 'n', 'i', 't', 'y', 'F', 'S'}};
  for (const Bytes& input : inputs) EXPECT_TRUE(run(strip, input).unchanged);
  std::int32_t length = -1;
  EXPECT_EQ(strip(nullptr, 5, &length), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_TRUE(log_.texts().empty());
}

TEST_F(TransformTest, CorruptWrappedInputPassesThroughWithOneWarningEach) {
  const Bytes good = *Wrap(randomBytes(500, 1));
  // A copy of the good file with the byte at `index` replaced by `value` (XORed when `flip`).
  const auto edited = [&good](std::size_t index, std::uint8_t value, bool flip) {
    Bytes bytes = good;
    bytes.at(index) = flip ? static_cast<std::uint8_t>(bytes.at(index) ^ value) : value;
    return bytes;
  };
  Bytes longer = good;
  longer.push_back(0);
  struct Case {
    const char* problem;
    Bytes input;
  };
  const Case cases[] = {
      {"short header", Bytes(good.begin(), good.begin() + 10)},
      {"unknown format version", edited(4, 2, false)},
      {"reserved header bytes set", edited(6, 1, false)},
      {"length mismatch", Bytes(good.begin(), good.end() - 1)},
      {"length mismatch", longer},
      {"length mismatch", edited(8, 1, true)},
      {"checksum mismatch", edited(300, 0x10, true)},
  };
  for (const Case& c : cases) {
    log_.clear();
    EXPECT_TRUE(run(strip, c.input).unchanged) << c.problem;
    ASSERT_EQ(log_.texts().size(), 1u) << c.problem;
    EXPECT_NE(log_.texts()[0].find(c.problem), std::string::npos) << log_.texts()[0];
  }
}

TEST_F(TransformTest, AClientWithAnotherKeyRefusesTheFileWithoutNamingAnyKey) {
  TransformKey::Set("packer key");
  const Bytes wrapped = *Wrap(randomBytes(100, 2));
  TransformKey::Set("client key");
  EXPECT_TRUE(run(strip, wrapped).unchanged);
  ASSERT_EQ(log_.texts().size(), 1u);
  EXPECT_EQ(log_.texts()[0].find("key"), std::string::npos);
}

TEST_F(TransformTest, UnescapeUndoesEscapeAndKeepsTheLength) {
  for (const std::size_t size : std::vector<std::size_t>{1, 7, 64, 1500, 70000}) {
    const Bytes payload = randomBytes(size, static_cast<unsigned>(size) + 100);
    const Output escaped = run(escape, payload);
    ASSERT_EQ(escaped.bytes.size(), payload.size());
    EXPECT_NE(escaped.bytes, payload);
    EXPECT_EQ(run(unescape, escaped.bytes).bytes, payload);
  }
  EXPECT_TRUE(run(escape, {}).unchanged);
}

TEST_F(TransformTest, EscapeAndWrapUseDifferentKeystreams) {
  const Bytes zeros(64, 0);
  const Bytes wrapped = *Wrap(zeros);
  const Bytes escaped = run(escape, zeros).bytes;
  EXPECT_NE(Bytes(wrapped.begin() + kWrapHeaderSize, wrapped.end()), escaped);
}

}  // namespace
}  // namespace ashen::transform
