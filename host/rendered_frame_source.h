// What the desktop window shows: the main view the render layer drew this frame. Without a
// render context (no EGL display) it shows the touches on a grid instead, so the window still
// answers the mouse visibly.
#pragma once

#include <cstdint>
#include <span>

#include "platform/window/frame_source.h"
#include "platform/window/touch_pattern_frame.h"

namespace ashen::render {
class FrameRenderer;
}

namespace ashen::host {

class RenderedFrameSource final : public window::FrameSource {
 public:
  explicit RenderedFrameSource(render::FrameRenderer& renderer) : renderer_(renderer) {}

  bool ReadFrame(std::span<std::uint8_t> rgba, int width, int height) override;

 private:
  render::FrameRenderer& renderer_;
  window::TouchPatternFrame withoutRenderer_;
};

}  // namespace ashen::host
