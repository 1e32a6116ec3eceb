// What the window presents: a source of whole RGBA frames (four bytes a pixel, rows from the top)
// at the window's size. The composition root connects the render layer's output here; the window
// knows nothing of how frames are made.
#pragma once

#include <cstdint>
#include <span>

namespace ashen::window {

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // Fills `rgba` (width * height * 4 bytes) with the frame to present; false when there is no
  // new frame, and the window keeps showing the last one.
  virtual bool ReadFrame(std::span<std::uint8_t> rgba, int width, int height) = 0;
};

}  // namespace ashen::window
