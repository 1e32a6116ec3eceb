#include <gtest/gtest.h>

#include "platform/codec/crc32.h"
#include "platform/codec/digest.h"
#include "platform/codec/hex.h"

namespace ashen::codec {
namespace {

TEST(Digest, KnownVectorsInLowerCaseHex) {
  struct Case {
    DigestKind kind;
    std::string_view input;
    std::string_view hex;
  };
  const Case cases[] = {
      {DigestKind::Md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {DigestKind::Md5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {DigestKind::Sha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {DigestKind::Sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
  };
  for (const auto& c : cases) {
    const Bytes whole = c.kind == DigestKind::Md5 ? Md5(AsBytes(c.input)) : Sha1(AsBytes(c.input));
    EXPECT_EQ(ToHex(whole), c.hex) << c.input;
  }
}

TEST(Digest, BlockByBlockEqualsWholeAndRestartsAfterFinish) {
  const std::string text = "The quick brown fox jumps over the lazy dog";
  Digest digest(DigestKind::Md5);
  for (std::size_t i = 0; i < text.size(); i += 5) digest.Update(AsBytes(std::string_view(text).substr(i, 5)));
  EXPECT_EQ(digest.Finish(), Md5(AsBytes(text)));
  digest.Update(AsBytes("abc"));
  EXPECT_EQ(ToHex(digest.Finish()), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Crc32, StandardCheckValueAndByteOrder) {
  Crc32 crc;
  crc.Update(AsBytes("12345"));
  crc.Update(AsBytes("6789"));
  EXPECT_EQ(crc.Value(), 0xCBF43926u);
  EXPECT_EQ(ComputeCrc32(AsBytes("123456789")), 0xCBF43926u);
  const auto bytes = crc.LittleEndianBytes();
  EXPECT_EQ(ToHex(bytes), "2639f4cb");
  EXPECT_EQ(ComputeCrc32({}), 0u);
}

}  // namespace
}  // namespace ashen::codec
