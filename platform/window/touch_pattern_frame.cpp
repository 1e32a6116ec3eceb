/*
 * Paints a test picture into an RGBA buffer: first the grid over the whole frame, then a disc for
 * each touch the engine reports. ReadFrame() overwrites every pixel, so nothing of an earlier
 * frame remains, and it reads the touches afresh on each call.
 */
#include "platform/window/touch_pattern_frame.h"

#include <algorithm>
#include <cstddef>

namespace ashen::window {
namespace {

// Does no bounds check: callers keep x and y inside the frame, and the buffer must hold width *
// height * 4 bytes.
void put(std::span<std::uint8_t> rgba, int width, int x, int y, const TouchPatternFrame::Rgba& colour) {
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  std::copy(colour.begin(), colour.end(), rgba.begin() + static_cast<std::ptrdiff_t>(at));
}

void drawDisc(std::span<std::uint8_t> rgba, int width, int height, int cx, int cy, int radius,
              const TouchPatternFrame::Rgba& colour) {
  // The ranges are cut to the frame, which is what lets the centre lie outside it. A disc wholly
  // outside gives an empty range and draws nothing.
  for (int y = std::max(0, cy - radius); y <= std::min(height - 1, cy + radius); ++y) {
    for (int x = std::max(0, cx - radius); x <= std::min(width - 1, cx + radius); ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) put(rgba, width, x, y, colour);
    }
  }
}

}  // namespace

TouchPatternFrame::Rgba TouchPatternFrame::PhaseColour(engine::TouchPhase phase) {
  switch (phase) {
    case engine::TouchPhase::Began: return {80, 220, 100, 255};
    case engine::TouchPhase::Moved: return {250, 210, 60, 255};
    case engine::TouchPhase::Stationary: return {240, 240, 240, 255};
    case engine::TouchPhase::Ended: return {230, 70, 60, 255};
    case engine::TouchPhase::Canceled: return {140, 140, 140, 255};
  }
  // Reached only with a value that is none of the phases above.
  return kBackground;
}

bool TouchPatternFrame::ReadFrame(std::span<std::uint8_t> rgba, int width, int height) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      put(rgba, width, x, y, x % kGridStep == 0 || y % kGridStep == 0 ? kGrid : kBackground);
    }
  }
  // Drawn after the grid, so discs cover it, and where two overlap the later touch wins.
  for (int i = 0; i < engine::Input::touchCount(); ++i) {
    const engine::Touch touch = engine::Input::GetTouch(i);
    // Touches count from the bottom; rows from the top.
    const int x = static_cast<int>(touch.position.x);
    // A touch at y = 0 gives the row just below the last one, so only the upper part of its disc
    // shows.
    const int y = height - static_cast<int>(touch.position.y);
    drawDisc(rgba, width, height, x, y, kTouchRadius, PhaseColour(touch.phase));
  }
  return true;
}

}  // namespace ashen::window
