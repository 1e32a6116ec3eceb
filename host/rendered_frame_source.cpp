#include "host/rendered_frame_source.h"

#include <algorithm>
#include <vector>

#include "platform/render/frame_renderer.h"
#include "platform/render/render_texture.h"

namespace ashen::host {

bool RenderedFrameSource::ReadFrame(std::span<std::uint8_t> rgba, int width, int height) {
  const auto& screen = renderer_.screenTarget();
  // The screen target follows the Screen size, which the window sets; a frame drawn before a
  // resize reached the Screen is skipped rather than stretched.
  if (screen && screen->width() == width && screen->height() == height) {
    const std::vector<std::uint8_t> drawn = screen->ReadPixels();
    if (drawn.size() == rgba.size()) {
      std::ranges::copy(drawn, rgba.begin());
      return true;
    }
  }
  return withoutRenderer_.ReadFrame(rgba, width, height);
}

}  // namespace ashen::host
