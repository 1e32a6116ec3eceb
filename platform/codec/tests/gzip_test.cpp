#include <gtest/gtest.h>

#include <random>

#include "platform/codec/gzip.h"

namespace ashen::codec {
namespace {

Bytes randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random() % 7);  // compressible but not trivial
  return bytes;
}

TEST(Gzip, RoundTripsAndWritesAGzipHeader) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{511}, std::size_t{70000}, std::size_t{1} << 20}) {
    const Bytes plain = randomBytes(size, static_cast<unsigned>(size));
    const Bytes packed = GzipCompress(plain);
    ASSERT_GE(packed.size(), 18u);
    EXPECT_EQ(packed[0], 0x1F);
    EXPECT_EQ(packed[1], 0x8B);
    EXPECT_EQ(GzipDecompress(packed), plain) << size;
  }
}

TEST(Gzip, JoinsConcatenatedMembers) {
  Bytes joined = GzipCompress(AsBytes("first,"));
  const Bytes second = GzipCompress(AsBytes("second"));
  joined.insert(joined.end(), second.begin(), second.end());
  EXPECT_EQ(AsText(*GzipDecompress(joined)), "first,second");
}

TEST(Gzip, DamagedOrTruncatedStreamsGiveNone) {
  const Bytes packed = GzipCompress(randomBytes(5000, 3));
  Bytes truncated(packed.begin(), packed.end() - 9);
  EXPECT_FALSE(GzipDecompress(truncated).has_value());
  Bytes flipped = packed;
  flipped[flipped.size() - 6] ^= 0x40;  // the CRC in the trailer
  EXPECT_FALSE(GzipDecompress(flipped).has_value());
  EXPECT_FALSE(GzipDecompress(AsBytes("not gzip at all")).has_value());
  EXPECT_EQ(GzipDecompress({}), Bytes{});
}

TEST(Gzip, AForgedSizeTrailerIsRejectedWithoutReservingItsClaim) {
  const Bytes plain = randomBytes(100000, 9);
  Bytes packed = GzipCompress(plain);
  // Trailers that claim 4 GiB and 0 bytes: the first guess is bounded, and zlib checks the size.
  for (const std::uint8_t fill : {std::uint8_t{0xFF}, std::uint8_t{0x00}}) {
    Bytes forged = packed;
    std::fill(forged.end() - 4, forged.end(), fill);
    EXPECT_FALSE(GzipDecompress(forged).has_value());
  }
}

}  // namespace
}  // namespace ashen::codec
