#include <gtest/gtest.h>

#include <random>

#include "platform/codec/base64.h"

namespace ashen::codec {
namespace {

TEST(Base64, EncodesTheStandardVectors) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {"\xFB\xFF", "+/8="},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Base64Encode(AsBytes(plain)), encoded);
    const auto decoded = Base64Decode(encoded);
    ASSERT_TRUE(decoded.has_value()) << encoded;
    EXPECT_EQ(AsText(*decoded), plain);
  }
}

TEST(Base64, SkipsWhitespaceButRejectsMalformedText) {
  EXPECT_EQ(AsText(*Base64Decode("Zm9v\r\nYmFy")), "foobar");
  EXPECT_EQ(AsText(*Base64Decode(" Zm8= \n")), "fo");
  const std::string_view malformed[] = {
      "Zm9vYg",     // missing padding
      "Zm9vYg=",    // half the padding
      "Zm9vY",      // a lone sextet
      "Zg===",      // three '='
      "Z===",       // padding too early
      "Zg==Zg==",   // data after padding
      "Zm9v!mFy",   // outside the alphabet
      "Zm9v-_8=",   // the URL alphabet is not the standard one
      "====",
  };
  for (const auto text : malformed) EXPECT_FALSE(Base64Decode(text).has_value()) << text;
}

TEST(Base64, RoundTripsRandomBytesOfEveryTailLength) {
  std::mt19937 random(7);
  for (std::size_t size = 0; size < 70; ++size) {
    Bytes bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes) << size;
  }
}

}  // namespace
}  // namespace ashen::codec
