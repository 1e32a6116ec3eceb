/*
 * Gives the render tests pixel snapshots and assertion results that explain their own failure. A
 * ReadBack copies the size and the pixels once, in its constructor, and At answers from that copy;
 * KeepAsPng hands the texture passed to it to the capture code and does not use the copy.
 */
#include "platform/render/tests/render_test_support.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/render/capture.h"

namespace ashen::render::testing {

::testing::AssertionResult TemporaryPoolIsEmpty() {
  const std::size_t inUse = RenderTexture::temporariesInUse();
  if (inUse == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << inUse << " temporary render texture(s) not released";
}

ReadBack::ReadBack(RenderTexture& texture)
    : width_(texture.width()), height_(texture.height()), rgba_(texture.ReadPixels()) {}

glm::vec4 ReadBack::At(int x, int y) const {
  // Four bytes per pixel, row after row: in a picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) *
  // 4 = 36.
  const std::size_t offset =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  // No byte converts to -1, so a read past the buffer cannot pass for a real colour.
  if (offset + 3 >= rgba_.size()) return glm::vec4(-1.0f);
  return glm::vec4(rgba_[offset], rgba_[offset + 1], rgba_[offset + 2], rgba_[offset + 3]) / 255.0f;
}

void ReadBack::KeepAsPng(RenderTexture& texture, const std::string& name) const {
  const char* folder = std::getenv("ASHEN_RENDER_PNG_DIR");
  if (folder == nullptr || *folder == '\0') return;
  CaptureToPng(texture, std::filesystem::path(folder) / (name + ".png"));
}

::testing::AssertionResult ColorNear(const glm::vec4& actual, const glm::vec4& expected, float tolerance) {
  for (int channel = 0; channel < 4; ++channel) {
    // The default tolerance of 0.02 accepts a channel 5 byte steps off (0.0196) but not 6
    // (0.0235).
    if (std::fabs(actual[channel] - expected[channel]) > tolerance) {
      return ::testing::AssertionFailure()
             << "colour (" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a << ") is not near ("
             << expected.r << ", " << expected.g << ", " << expected.b << ", " << expected.a << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace ashen::render::testing
