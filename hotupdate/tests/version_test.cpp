#include "hotupdate/version.h"

#include <gtest/gtest.h>

#include "tests/support/content_fixture.h"

namespace ashen {
namespace {

TEST(VersionTest, ParsesUpToTheFirstPartThatIsNotANumber) {
  struct Case {
    std::string_view text;
    std::string string;
    std::int32_t main, sub, fix;
  };
  const Case cases[] = {
      {"1.2.3", "1.2.3", 1, 2, 3},
      {"1.2", "1.2", 1, 2, 0},
      {"1.x.3", "1.x.3", 1, 0, 0},
      {" 1.2.1711008000\n", "1.2.1711008000", 1, 2, 1711008000},
      {"1.2.4000000000", "1.2.4000000000", 1, 2, 0},  // beyond 32 bits
      {"1..3", "1..3", 1, 0, 3},                      // an empty part is 0
      {"+1. -2 .3.9", "+1. -2 .3.9", 1, -2, 3},       // signs and inner white space; a fourth part is ignored
      {"", "0.0.0", 0, 0, 0},
  };
  for (const Case& c : cases) {
    const Version v(c.text);
    EXPECT_EQ(v.String, c.string) << c.text;
    EXPECT_EQ(v.Main, c.main) << c.text;
    EXPECT_EQ(v.Sub, c.sub) << c.text;
    EXPECT_EQ(v.Fix, c.fix) << c.text;
  }
  EXPECT_TRUE(Version().isZero());
  EXPECT_EQ(Version().String, "0.0.0");
  EXPECT_TRUE(Version::NullVersion.isZero());
  EXPECT_FALSE(Version("0.0.1").isZero());
}

TEST(VersionTest, OrdersByTheNumbersAlone) {
  EXPECT_LT(Version("1.2.9"), Version("1.2.10"));
  EXPECT_GT(Version("2.0.0"), Version("1.9.9"));
  EXPECT_GT(Version("1.3.0"), Version("1.2.1711008000"));
  EXPECT_EQ(Version("1.2"), Version("1.2.0"));
  EXPECT_EQ(Version("01.2.3"), Version("1.2.3"));
  EXPECT_NE(Version("1.2.3"), Version("1.2.4"));
  EXPECT_LE(Version("1.2.3"), Version("1.2.3"));
  EXPECT_GE(Version("1.2.4"), Version("1.2.3"));
  EXPECT_FALSE(Version("1.2.3") < Version("1.2.3"));
}

class VersionFilesTest : public testing::ContentTest {};

TEST_F(VersionFilesTest, TheLocalVersionIsTheCurrentCopyAndIsLogged) {
  UsePackage({{"version.txt", "1.2.1711008000\n"}});
  EXPECT_EQ(Version::GetLocalVersion(), Version("1.2.1711008000"));
  writeDoc("version.txt", "1.2.1711009999");
  EXPECT_EQ(Version::GetLocalVersion().Fix, 1711009999);
  EXPECT_TRUE(log_.contains("GetLocalVersion: 1.2.1711009999"));
  EXPECT_EQ(Version::GetInAppVersion().String, "1.2.1711008000");
}

}  // namespace
}  // namespace ashen
