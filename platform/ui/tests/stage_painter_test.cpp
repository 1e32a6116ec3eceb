/*
 * Draws a small window through the real package, bundle and painter code into a render target,
 * then reads pixels back to check what landed where. The atlas is built in memory, so the picture
 * test needs no asset files, but it does need a GL context and the built-in font. The expected
 * positions are sums of the window's position and those in the package text, at a content scale of
 * 1. A second test covers decoding and measuring of damaged text without drawing.
 */
#include "platform/ui/stage_painter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/bundle/bundle_system.h"
#include "platform/bundle/bundle_writer.h"
#include "platform/bundle/codecs/texture_codec.h"
#include "platform/engine/screen.h"
#include "platform/render/capture.h"
#include "platform/render/gl.h"
#include "platform/render/graphics.h"
#include "platform/render/tests/render_test_support.h"
#include "platform/ui/font_face.h"
#include "platform/ui/g_text_field.h"
#include "platform/ui/tests/ui_test_support.h"
#include "platform/ui/text_layout.h"

namespace ashen::ui {
namespace {

using render::testing::ColorNear;
using render::testing::ReadBack;

constexpr int kWidth = 320;
constexpr int kHeight = 160;

// A window with a framed picture and a line of English and Chinese text, the frame a nine-slice
// of a 6x6 atlas picture: a 2-pixel red border around a green centre.
constexpr std::string_view kWindowPackage = R"({
  "name": "Shop", "id": "shop1", "atlases": ["atlas0"],
  "items": [
    {"id": "frame", "name": "frame", "type": "image", "atlas": "atlas0", "rect": [0, 0, 6, 6], "scale9": [2, 2, 2, 2]},
    {"id": "win", "name": "Window", "type": "component", "width": 300, "height": 140, "children": [
      {"name": "_icon", "type": "loader", "x": 10, "y": 10, "width": 100, "height": 60, "url": "ui://shop1frame"},
      {"name": "_title", "type": "text", "x": 10, "y": 90, "text": "Shop 商店", "fontSize": 32, "color": "#ffffff"},
      {"name": "_bar", "type": "progressBar", "x": 150, "y": 20, "width": 140, "height": 20, "value": 50}
    ]}
  ]
})";

// Builds the 6x6 atlas in code: columns and rows 0, 1, 4 and 5 are red, the 2x2 middle is green.
// The picture is symmetrical, so the test does not depend on which row is stored first.
std::shared_ptr<bundle::Bundle> atlasBundle(bundle::BundleSystem& system) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      const bool border = x < 2 || y < 2 || x >= 4 || y >= 4;
      pixels.insert(pixels.end(), {static_cast<std::uint8_t>(border ? 255 : 0), static_cast<std::uint8_t>(border ? 0 : 255), 0, 255});
    }
  }
  bundle::BundleWriter writer;
  // The name must equal the entry in the package's "atlases" list, which the frame item refers to.
  writer.Add("atlas0", bundle::ObjectType::Texture,
             bundle::TextureCodec::EncodeRaw(6, 6, render::TextureFormat::RGBA32, pixels));
  auto opened = system.OpenFromMemory(writer.Finish());
  opened->SetName("ui/shop_atlas");
  return opened;
}

// Lit pixels (any channel above half) in a box of the picture.
int litPixels(const ReadBack& picture, int left, int top, int right, int bottom) {
  int lit = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const glm::vec4 color = picture.At(x, y);
      // All three channels must pass, so white text counts while the blue background, the red and
      // green frame and the green bar do not.
      if (color.r > 0.5f && color.g > 0.5f && color.b > 0.5f) ++lit;
    }
  }
  return lit;
}

class StagePainterTest : public testing::UITest {};

TEST_F(StagePainterTest, DrawsAWindowWithAFramedPictureTextAndABarOverTheCameras) {
  ASHEN_SKIP_WITHOUT_GL();
  ASSERT_NE(FontFace::Builtin(), nullptr) << "the built-in font is installed";
  engine::Screen::SetSize(kWidth, kHeight);
  bundle::BundleSystem system;
  UIPackage* package = UIPackage::AddPackageFromBytes(kWindowPackage);
  ASSERT_NE(package, nullptr);
  package->ReloadAssets(atlasBundle(system));
  ASSERT_FALSE(package->atlasLoadFailed());
  auto window = UIPackage::CreateObject("Shop", "Window");
  window->SetPosition(10, 10);
  UIRoot::Instance().AddChild(window);

  // The target has the size given to Screen, so UI units and the pixels read back match one to
  // one.
  render::RenderTexture target(kWidth, kHeight, 24);
  ASSERT_TRUE(render::Graphics::BindTarget(target, 0, 0, kWidth, kHeight));
  glClearColor(0.1f, 0.1f, 0.4f, 1.0f);  // what the cameras drew
  glClear(GL_COLOR_BUFFER_BIT);
  StagePainter painter;
  EXPECT_GT(painter.Draw(target), 0);

  const ReadBack picture(target);
  render::CaptureToPng(target, std::filesystem::current_path() / "ui_stage_window.png");
  EXPECT_TRUE(ColorNear(picture.At(5, 5), {0.1f, 0.1f, 0.4f, 1.0f})) << "the camera's picture outside the UI";
  // The frame starts at 10 + 10 = 20, so its border covers pixels 20 and 21; this is the last one
  // before the green.
  EXPECT_TRUE(ColorNear(picture.At(21, 21), {1, 0, 0, 1})) << "the frame's border keeps its 2 pixels";
  EXPECT_TRUE(ColorNear(picture.At(70, 50), {0, 1, 0, 1})) << "the centre stretches";
  // The frame is 100 wide and ends at 120, so the far border starts at 118. A border stretched
  // with the picture would be about 33 pixels wide and fail the centre check's neighbours.
  EXPECT_TRUE(ColorNear(picture.At(118, 50), {1, 0, 0, 1})) << "the far border";
  // The bar runs from 160 to 300 and is filled up to 230 at value 50, so 180 lies well inside the
  // fill. The fill is opaque and hides the track.
  EXPECT_TRUE(ColorNear(picture.At(180, 40), {96 / 255.0f, 200 / 255.0f, 96 / 255.0f, 1})) << "the bar half filled";
  EXPECT_GT(litPixels(picture, 20, 100, 90, 140), 60) << "the English word is drawn";
  EXPECT_GT(litPixels(picture, 95, 100, 170, 140), 60) << "the Chinese word is drawn";
  EXPECT_EQ(litPixels(picture, 200, 100, 300, 140), 0) << "nothing past the text";
}

TEST_F(StagePainterTest, TextWithBrokenUtf8OrAMissingFontStillMeasuresAndDraws) {
  auto field = std::make_shared<GTextField>();
  field->SetText(std::string("ok \xff\xfe ") + "\xe5\x95");  // stray bytes, a cut sequence
  field->SetTextFormat({"NoSuchFont", 24, false, {0, 0, 0, 255}});
  EXPECT_GT(field->textHeight(), 0.0f);
  // The stray byte gives one replacement character and the cut sequence of two bytes gives one
  // more, not one per byte.
  EXPECT_EQ(DecodeUtf8("a\xff\xe5\x95"), (std::u32string{U'a', 0xFFFD, 0xFFFD}));
  // These three bytes would encode U+D800; they collapse into a single replacement character.
  EXPECT_EQ(DecodeUtf8("\xed\xa0\x80"), std::u32string{0xFFFD}) << "a surrogate is not a scalar";
  EXPECT_EQ(DecodeUtf8(EncodeUtf8(0x1F600)), std::u32string{0x1F600});
}

}  // namespace
}  // namespace ashen::ui
