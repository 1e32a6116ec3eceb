// The pattern the window shows before anything renders: touches are drawn where they are, with
// the screen's y (from the bottom) turned into the frame's rows (from the top).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/window/touch_pattern_frame.h"

namespace ashen::window {
namespace {

// Wide enough to hold the grid column at x = 64, and different from the height, so that mixing up
// the two sides would show.
constexpr int kWidth = 100;
constexpr int kHeight = 80;

// Rows count from the top, four bytes to a pixel: x 30 in row 60 starts at (60 * 100 + 30) * 4 =
// 24120.
TouchPatternFrame::Rgba pixel(const std::vector<std::uint8_t>& rgba, int x, int row) {
  const auto at = static_cast<std::size_t>((row * kWidth + x) * 4);
  return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

TEST(TouchPatternFrame, DrawsEachTouchInItsPhaseColourOverTheGrid) {
  engine::Engine engine;
  engine::Input::Feed(engine::TouchEvent{engine::TouchEvent::Kind::Down, 0, {30, 20}});
  engine::Input::Feed(engine::TouchEvent{engine::TouchEvent::Kind::Down, 1, {80, 70}});
  engine.Step(1.0 / 30);
  engine::Input::Feed(engine::TouchEvent{engine::TouchEvent::Kind::Move, 1, {75, 60}});
  // Only finger 1 got an event before this second step, so finger 0 turns Stationary while finger
  // 1 is Moved.
  engine.Step(1.0 / 30);

  std::vector<std::uint8_t> rgba(kWidth * kHeight * 4);
  TouchPatternFrame pattern;
  ASSERT_TRUE(pattern.ReadFrame(rgba, kWidth, kHeight));
  EXPECT_EQ(pixel(rgba, 30, kHeight - 20), TouchPatternFrame::PhaseColour(engine::TouchPhase::Stationary));
  EXPECT_EQ(pixel(rgba, 75, kHeight - 60), TouchPatternFrame::PhaseColour(engine::TouchPhase::Moved));
  // Row 20 is where finger 0 would appear if y weren't flipped; it really lies in row 80 - 20 =
  // 60.
  EXPECT_EQ(pixel(rgba, 30, 20), TouchPatternFrame::kBackground) << "not mirrored";
  // On the grid column and just outside finger 1's disc, centred at (75, 20): 11 * 11 + 15 * 15 =
  // 346, above 18 * 18 = 324.
  EXPECT_EQ(pixel(rgba, 64, 5), TouchPatternFrame::kGrid);
  EXPECT_EQ(pixel(rgba, 5, 5), TouchPatternFrame::kBackground);
}

TEST(TouchPatternFrame, ATouchAtTheEdgeIsClippedToTheFrame) {
  engine::Engine engine;
  engine::Input::Feed(engine::TouchEvent{engine::TouchEvent::Kind::Down, 0, {0, 0}});
  // The centre (103, 83) lies outside the frame, at row 80 - 83 = -3, yet its disc covers the
  // corner pixel (99, 0), which is 4 columns and 3 rows away.
  engine::Input::Feed(engine::TouchEvent{engine::TouchEvent::Kind::Down, 1, {kWidth + 3, kHeight + 3}});
  engine.Step(1.0 / 30);
  std::vector<std::uint8_t> rgba(kWidth * kHeight * 4);
  TouchPatternFrame().ReadFrame(rgba, kWidth, kHeight);
  EXPECT_EQ(pixel(rgba, 0, kHeight - 1), TouchPatternFrame::PhaseColour(engine::TouchPhase::Began));
  EXPECT_EQ(pixel(rgba, kWidth - 1, 0), TouchPatternFrame::PhaseColour(engine::TouchPhase::Began));
}

}  // namespace
}  // namespace ashen::window
