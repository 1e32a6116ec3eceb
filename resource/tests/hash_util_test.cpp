#include "resource/hash_util.h"

#include <sstream>

#include "resource/tests/test_support.h"

namespace ashen {
namespace {

using HashUtilTest = testing::FolderTest;

TEST_F(HashUtilTest, EveryInputFormGivesTheSameLowerCaseText) {
  struct Case {
    std::string (*text)(std::string_view);
    std::string (*stream)(std::istream&);
    std::string (*file)(const std::filesystem::path&);
    std::string expected;
  };
  const Case cases[] = {
      {&HashUtil::StringSHA1, &HashUtil::StreamSHA1, &HashUtil::FileSHA1, "f7c3bc1d808e04732adf679965ccc34ca7ae3441"},
      {&HashUtil::StringMD5, &HashUtil::StreamMD5, &HashUtil::FileMD5, "25f9e794323b453885f5181f1b624d0b"},
      // 0xCBF43926, least significant byte first.
      {&HashUtil::StringCRC32, &HashUtil::StreamCRC32, &HashUtil::FileCRC32, "2639f4cb"},
  };
  write("digits.txt", "123456789");
  for (const Case& c : cases) {
    EXPECT_EQ(c.text("123456789"), c.expected);
    std::istringstream stream("123456789");
    EXPECT_EQ(c.stream(stream), c.expected);
    EXPECT_EQ(c.file(path("digits.txt")), c.expected);
    EXPECT_EQ(c.file(path("missing.txt")), "");
  }
  EXPECT_EQ(HashUtil::BytesCRC32(codec::AsBytes("123456789")), "2639f4cb");
  EXPECT_EQ(HashUtil::ToString(codec::AsBytes("\x01\xAB")), "01ab");
}

}  // namespace
}  // namespace ashen
