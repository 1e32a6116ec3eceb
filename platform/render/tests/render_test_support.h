// What the render tests share: skipping where no EGL display exists, reading pixels back, the
// temporary pool's emptiness, and PNGs of the scenes drawn for a person to look at.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/render/render_context.h"
#include "platform/render/render_texture.h"

namespace ashen::render::testing {

#define ASHEN_SKIP_WITHOUT_GL()                                                         \
  do {                                                                                  \
    if (!::ashen::render::RenderContext::Available()) GTEST_SKIP() << "no EGL display"; \
  } while (false)

// Every temporary taken in the scenario has gone back to the pool.
::testing::AssertionResult TemporaryPoolIsEmpty();

// Pixels read back once, addressed from the top left as the picture is seen.
class ReadBack {
 public:
  explicit ReadBack(RenderTexture& texture);
  glm::vec4 At(int x, int y) const;
  int width() const { return width_; }
  int height() const { return height_; }
  // Writes the picture to $ASHEN_RENDER_PNG_DIR/<name>.png when that variable is set.
  void KeepAsPng(RenderTexture& texture, const std::string& name) const;

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> rgba_;
};

// Each channel within `tolerance` (0..1) of the expected colour.
::testing::AssertionResult ColorNear(const glm::vec4& actual, const glm::vec4& expected, float tolerance = 0.02f);

}  // namespace ashen::render::testing
