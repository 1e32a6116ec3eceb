// The temporary render texture pool: reuse by size, depth and format, and nothing leaked.
#include <gtest/gtest.h>

#include "platform/render/render_texture.h"
#include "platform/render/tests/render_test_support.h"
#include "tests/support/log_capture.h"

namespace ashen::render {
namespace {

using testing::TemporaryPoolIsEmpty;

class TemporaryPool : public ::testing::Test {
 protected:
  // Runs after each test of the fixture, so a test that forgets a release fails here even when its
  // own checks pass. The idle textures are released last, so that one test does not hand its
  // textures on to the next.
  void TearDown() override {
    EXPECT_TRUE(TemporaryPoolIsEmpty());
    RenderTexture::ReleaseIdleTemporaries();
  }
};

TEST_F(TemporaryPool, ReusesAReleasedTextureOfTheSameSizeDepthAndFormat) {
  const auto first = RenderTexture::GetTemporary(64, 32, 24);
  RenderTexture::ReleaseTemporary(first);
  const auto again = RenderTexture::GetTemporary(64, 32, 24);
  // `first` is still held here, so equal pointers mean the same object and not a new one at a
  // freed address.
  EXPECT_EQ(again, first);
  RenderTexture::ReleaseTemporary(again);
}

TEST_F(TemporaryPool, MakesANewTextureWhenAnythingDiffers) {
  const auto kept = RenderTexture::GetTemporary(64, 32, 0, RenderTextureFormat::Default);
  RenderTexture::ReleaseTemporary(kept);
  struct Case {
    int width, height, depth;
    RenderTextureFormat format;
  };
  // Each case departs from `kept` (64x32, depth 0, Default) in one value only: width, height,
  // depth, then format. `kept` lies idle in the pool throughout, so a pool that ignored that value
  // could hand it out.
  const Case cases[] = {{32, 32, 0, RenderTextureFormat::Default},
                        {64, 64, 0, RenderTextureFormat::Default},
                        {64, 32, 16, RenderTextureFormat::Default},
                        {64, 32, 0, RenderTextureFormat::R8}};
  for (const Case& c : cases) {
    const auto other = RenderTexture::GetTemporary(c.width, c.height, c.depth, c.format);
    EXPECT_NE(other, kept);
    EXPECT_EQ(other->width(), c.width);
    EXPECT_EQ(other->format(), c.format);
    RenderTexture::ReleaseTemporary(other);
  }
}

TEST_F(TemporaryPool, TwoTemporariesInUseAreNeverTheSame) {
  const auto a = RenderTexture::GetTemporary(16, 16);
  const auto b = RenderTexture::GetTemporary(16, 16);
  EXPECT_NE(a, b);
  EXPECT_EQ(RenderTexture::temporariesInUse(), 2u);
  // Also shows that the helper can fail, which the check in TearDown depends on.
  EXPECT_FALSE(TemporaryPoolIsEmpty());
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(b);
}

TEST_F(TemporaryPool, ReleasingTwiceOrAStrangerIsOneLogLineEach) {
  ::ashen::testing::LogCapture log;
  const auto texture = RenderTexture::GetTemporary(8, 8);
  RenderTexture::ReleaseTemporary(texture);
  RenderTexture::ReleaseTemporary(texture);
  // This texture was made directly and not taken from the pool. Together with the second release
  // above it gives the two lines; the first, proper release adds none.
  RenderTexture::ReleaseTemporary(std::make_shared<RenderTexture>(8, 8));
  EXPECT_EQ(log.count("not a temporary in use"), 2u);
}

}  // namespace
}  // namespace ashen::render
