// Textures on the CPU: pixels exactly as set, refusals of bad sizes and data, and the count of
// uploads that "one upload per paint pass" is checked against.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/texture.h"
#include "platform/render/tests/render_test_support.h"
#include "tests/support/log_capture.h"

namespace ashen::render {
namespace {

TEST(Texture, PixelsReadBackAsSetInBothFormats) {
  struct Case {
    TextureFormat format;
    glm::vec4 written;
    glm::vec4 read;
  };
  // Values are rounded to the nearest byte: 0.5 * 255 = 127.5 is stored as 128 and 0.25 * 255 =
  // 63.75 as 64. R8 keeps only the 0.2, as 51, so the green, blue and alpha written with it are
  // lost.
  const Case cases[] = {
      {TextureFormat::RGBA32, {1.0f, 0.5f, 0.0f, 0.25f}, {1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f}},
      {TextureFormat::R8, {0.2f, 0.9f, 0.9f, 0.0f}, {51 / 255.0f, 0.0f, 0.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    auto texture = Texture::Create("t", 3, 2, c.format);
    ASSERT_NE(texture, nullptr);
    // (2, 1) is the far corner of a 3x2 texture, so an off-by-one in the bounds or the row order
    // would show here.
    texture->SetPixel(2, 1, c.written);
    EXPECT_EQ(texture->GetPixel(2, 1), c.read);
    EXPECT_EQ(texture->GetPixel(0, 0), c.format == TextureFormat::R8 ? glm::vec4(0, 0, 0, 1) : glm::vec4(0.0f));
    EXPECT_EQ(texture->GetPixel(3, 0), glm::vec4(0.0f)) << "outside reads as transparent black";
    texture->SetPixel(-1, 0, glm::vec4(1.0f));  // ignored, and must not write before the data
  }
}

TEST(Texture, RowsAreStoredTopFirstWhileYGrowsUpwards) {
  auto texture = Texture::Create("t", 2, 2, TextureFormat::R8);
  texture->SetPixel(1, 0, glm::vec4(1.0f));  // bottom right
  // With height 2, y = 0 is stored row 1, so the pixel lands at byte 1 * 2 + 1 = 3, the last.
  EXPECT_EQ(texture->pixels(), (std::vector<std::uint8_t>{0, 0, 0, 255}));
}

TEST(Texture, RefusesSizesOutsideTheLimitWithOneLine) {
  // Both sides are tried below 1 and one past the limit of 16384, which is itself accepted at the
  // end.
  const int sides[][2] = {{0, 4}, {4, -1}, {16385, 1}, {1, 16385}};
  for (const auto& side : sides) {
    ::ashen::testing::LogCapture log;
    EXPECT_EQ(Texture::Create("big", side[0], side[1], TextureFormat::R8), nullptr);
    EXPECT_EQ(log.errors().size(), 1u) << side[0] << "x" << side[1];
  }
  EXPECT_NE(Texture::Create("edge", 16384, 1, TextureFormat::R8), nullptr);
}

TEST(Texture, RawDataOfTheWrongSizeIsRefusedAndTheOldPixelsKept) {
  auto texture = Texture::Create("fog", 2, 2, TextureFormat::R8);
  const std::vector<std::uint8_t> fitting{1, 2, 3, 4};
  EXPECT_TRUE(texture->LoadRawTextureData(fitting));
  ::ashen::testing::LogCapture log;
  // An R8 texture of 2x2 takes 4 bytes. 3 and 5 miss by one on either side, and 16 would fit the
  // same size in RGBA32.
  for (const std::size_t size : {0u, 3u, 5u, 16u}) {
    EXPECT_FALSE(texture->LoadRawTextureData(std::vector<std::uint8_t>(size, 9)));
  }
  EXPECT_EQ(log.errors().size(), 4u);
  EXPECT_EQ(texture->pixels(), fitting);
}

TEST(Texture, ApplyIsOneUploadOfTheWholeTextureWithOrWithoutContext) {
  auto texture = Texture::Create("fog", 64, 64, TextureFormat::R8, true);
  auto data = texture->GetRawTextureData();
  for (std::size_t i = 0; i < data.size(); i += 7) data[i] = 200;  // one paint pass
  texture->Apply();
  EXPECT_EQ(texture->uploadCount(), 1u);
  // (0, 63) is the top left pixel, stored at byte 0, which the loop painted first.
  EXPECT_EQ(texture->GetPixel(0, 63), glm::vec4(200 / 255.0f, 0, 0, 1));
  if (RenderContext::Available()) {
    EXPECT_TRUE(texture->Bind(0)) << "already uploaded: binding sends nothing more";
    EXPECT_EQ(texture->uploadCount(), 1u);
    EXPECT_TRUE(RenderContext::CheckErrors("the test"));
  }
}

TEST(Texture, ABundleTextureIsUploadedOnceOnItsFirstBind) {
  ASHEN_SKIP_WITHOUT_GL();
  // Built through the constructor that takes pixels, with no Apply, so the first Bind has to
  // upload. The second Bind uses another texture unit and must not upload again.
  Texture texture("icon", 1, 1, TextureFormat::RGBA32, {1, 2, 3, 4});
  EXPECT_TRUE(texture.Bind(0));
  EXPECT_TRUE(texture.Bind(1));
  EXPECT_EQ(texture.uploadCount(), 1u);
}

TEST(Texture, ReleasedTextureHasNothingToUpload) {
  auto texture = Texture::Create("t", 2, 2, TextureFormat::RGBA32);
  texture->Destroy();
  // With the pixels gone Apply returns before it counts, so the count stays at 0 and Bind has
  // nothing to offer.
  texture->Apply();
  EXPECT_EQ(texture->uploadCount(), 0u);
  EXPECT_FALSE(texture->Bind(0));
}

}  // namespace
}  // namespace ashen::render
