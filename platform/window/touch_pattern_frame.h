// A frame that shows the window is alive before anything renders into it: a background with a
// grid every 64 pixels, and a disc under each touch of the current engine, coloured by its phase,
// so that the mouse-to-touch mapping can be watched.
#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/input.h"
#include "platform/window/frame_source.h"

namespace ashen::window {

class TouchPatternFrame : public FrameSource {
 public:
  using Rgba = std::array<std::uint8_t, 4>;
  static constexpr int kGridStep = 64;
  static constexpr int kTouchRadius = 18;
  static constexpr Rgba kBackground{31, 48, 76, 255};
  static constexpr Rgba kGrid{52, 74, 110, 255};

  static Rgba PhaseColour(engine::TouchPhase phase);

  bool ReadFrame(std::span<std::uint8_t> rgba, int width, int height) override;
};

}  // namespace ashen::window
