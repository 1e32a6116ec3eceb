// The mouse as fingers, without a display: which touches each pointer event and each tick of the
// engine clock give, in a window 600 pixels high (screen y = 600 - window y).
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/window/mouse_touch_mapper.h"

namespace ashen::engine {
// This sits in ashen::engine, the namespace of TouchEvent, so that argument-dependent lookup lets
// gtest print an event in readable form when a comparison fails.
std::ostream& operator<<(std::ostream& out, const TouchEvent& e) {
  return out << "{kind " << static_cast<int>(e.kind) << " finger " << e.fingerId << " at " << e.position.x << ","
             << e.position.y << "}";
}
}  // namespace ashen::engine

namespace ashen::window {
namespace {

using engine::TouchEvent;
using Kind = PointerInput::Kind;
using T = TouchEvent::Kind;

// All expected positions follow from this height: window y 100 is screen y 500, and window y 90 is
// 510.
constexpr int kWindowHeight = 600;

// The mapper's answer mixes events of the mouse itself with touches. This keeps the touches alone,
// in the order given, so a case needn't list the mouse events too.
std::vector<TouchEvent> touchesOf(const std::vector<engine::InputEvent>& events) {
  std::vector<TouchEvent> touches;
  for (const auto& event : events) {
    if (const auto* touch = std::get_if<TouchEvent>(&event)) touches.push_back(*touch);
  }
  return touches;
}

// The position is in window pixels with y counted from the top, as the mapper takes it; expected
// touches use screen y. The last field, the wheel's notches, stays 0.
PointerInput pointer(Kind kind, float x, float y, int button = 0) { return {kind, {x, y}, button, 0}; }
// The position matters for a wheel too, as the pinch is centred on it.
PointerInput wheel(float notches, float x = 0, float y = 0) { return {Kind::Wheel, {x, y}, 0, notches}; }

// One pointer event, or with none a tick, at `now`; the touches it gives.
struct Step {
  // Left empty, the step calls Tick() and not Map(), which is how a case lets time pass without
  // any pointer event.
  std::optional<PointerInput> input;
  double now;
  // The comparison is exact and ordered, so an empty list asserts that the step gives no touch at
  // all.
  std::vector<TouchEvent> touches;
};

struct MappingCase {
  std::string name;
  std::vector<Step> steps;
};

class MouseToTouches : public ::testing::TestWithParam<MappingCase> {};

// One mapper lives through all the steps of a case, so each step is judged with the state the
// earlier ones left: a Move gives a touch only because a press came before it.
TEST_P(MouseToTouches, GiveTheseTouches) {
  MouseTouchMapper mapper(kWindowHeight);
  std::size_t index = 0;
  for (const Step& step : GetParam().steps) {
    const auto events = step.input ? mapper.Map(*step.input, step.now) : mapper.Tick(step.now);
    // EXPECT and not ASSERT: after a mismatch the later steps still run, and the index tells which
    // of them failed.
    EXPECT_EQ(touchesOf(events), step.touches) << "step " << index;
    ++index;
  }
}

// Taken from the mapper and not written as numbers, so the expected spreads follow when its tuning
// changes.
constexpr float kStart = MouseTouchMapper::kPinchStartSpread;
constexpr float kNotch = MouseTouchMapper::kWheelSpreadPerNotch;

// The two fingers of a pinch around (cx, cy) in screen pixels, `spread` apart.
std::vector<TouchEvent> pinch(T kind, float cx, float cy, float spread) {
  // Finger 0 is on the left and finger 1 on the right, at the same height. Around x = 300 with a
  // spread of 100 they stand at 250 and 350.
  return {{kind, 0, {cx - spread / 2, cy}}, {kind, 1, {cx + spread / 2, cy}}};
}

// In the right-button drag the pointer goes from window y 300 to 260, so the spread grows by 40,
// while the 30 pixels sideways change nothing and the centre stays at the press point. In the
// wheel case the first notch only puts the fingers down, and later ticks move them: one notch,
// then two more, makes three by 1.06. The last notch comes at 1.05; at 1.2 the fingers still rest,
// at 1.31 they lift with their final spread.
INSTANTIATE_TEST_SUITE_P(
    MouseTouchMapper, MouseToTouches,
    ::testing::Values(
        MappingCase{"TheLeftButtonIsOneFinger",
                    {{pointer(Kind::Move, 100, 100), 0, {}},
                     {pointer(Kind::ButtonDown, 100, 100), 0, {{T::Down, 0, {100, 500}}}},
                     {pointer(Kind::Move, 110, 90), 0, {{T::Move, 0, {110, 510}}}},
                     {std::nullopt, 1, {}},
                     {pointer(Kind::ButtonUp, 112, 90), 1, {{T::Up, 0, {112, 510}}}},
                     {pointer(Kind::Move, 150, 90), 1, {}}}},
        MappingCase{"DraggingTheRightButtonUpSpreadsTwoFingersAroundThePressPoint",
                    {{pointer(Kind::ButtonDown, 300, 300, 1), 0, pinch(T::Down, 300, 300, kStart)},
                     {pointer(Kind::Move, 330, 260, 1), 0, pinch(T::Move, 300, 300, kStart + 40)},
                     {pointer(Kind::ButtonUp, 330, 260, 1), 0, pinch(T::Up, 300, 300, kStart + 40)}}},
        MappingCase{"DraggingTheRightButtonDownClosesTheFingersNoFurtherThanTheLeast",
                    {{pointer(Kind::ButtonDown, 300, 300, 1), 0, pinch(T::Down, 300, 300, kStart)},
                     {pointer(Kind::Move, 300, 590, 1), 0,
                      pinch(T::Move, 300, 300, MouseTouchMapper::kPinchMinSpread)}}},
        MappingCase{"TheWheelPinchesAroundThePointerAndLiftsOnceIdle",
                    {{pointer(Kind::Move, 300, 200), 1.0, {}},
                     {wheel(1, 300, 200), 1.0, pinch(T::Down, 300, 400, kStart)},
                     {std::nullopt, 1.0, {}},
                     {std::nullopt, 1.03, pinch(T::Move, 300, 400, kStart + kNotch)},
                     {wheel(2, 300, 200), 1.05, {}},
                     {std::nullopt, 1.06, pinch(T::Move, 300, 400, kStart + 3 * kNotch)},
                     {std::nullopt, 1.2, {}},
                     {std::nullopt, 1.31, pinch(T::Up, 300, 400, kStart + 3 * kNotch)},
                     {std::nullopt, 2, {}}}},
        MappingCase{"OneGestureAtATime",
                    {{pointer(Kind::ButtonDown, 10, 10), 0, {{T::Down, 0, {10, 590}}}},
                     {pointer(Kind::ButtonDown, 10, 10, 1), 0, {}},
                     {wheel(-1), 0, {}},
                     {pointer(Kind::ButtonUp, 10, 10, 1), 0, {}},
                     {pointer(Kind::ButtonUp, 10, 10), 0, {{T::Up, 0, {10, 590}}}}}},
        MappingCase{"TheMiddleButtonIsNoFinger",
                    {{pointer(Kind::ButtonDown, 10, 10, 2), 0, {}},
                     {pointer(Kind::Move, 20, 10, 2), 0, {}},
                     {pointer(Kind::ButtonUp, 20, 10, 2), 0, {}}}}),
    [](const ::testing::TestParamInfo<MappingCase>& param) { return param.param.name; });

TEST(MouseTouchMapper, TheMouseItselfIsReportedInScreenPixels) {
  MouseTouchMapper mapper(kWindowHeight);
  // Map() gives the pointer's position first and the button or scroll event after it, so the tests
  // index 0 and 1. Window y 10 becomes 600 - 10 = 590.
  const std::vector<engine::InputEvent> press = mapper.Map(pointer(Kind::ButtonDown, 5, 10, 1), 0);
  EXPECT_EQ(press[0], engine::InputEvent(engine::MouseMoveEvent{{5, 590}}));
  EXPECT_EQ(press[1], engine::InputEvent(engine::MouseButtonEvent{1, true}));
  // Notches pass through unscaled and with their sign: -2 stays -2 on the vertical axis.
  const std::vector<engine::InputEvent> scroll = mapper.Map(wheel(-2), 0);
  EXPECT_EQ(scroll[1], engine::InputEvent(engine::MouseScrollEvent{{0, -2}}));
}

// A mapper still using the old height would give 600 - 10 = 590 here, not 800 - 10 = 790.
TEST(MouseTouchMapper, AfterTheWindowGrowsTheFlipUsesItsNewHeight) {
  MouseTouchMapper mapper(kWindowHeight);
  mapper.SetWindowHeight(800);
  EXPECT_EQ(touchesOf(mapper.Map(pointer(Kind::ButtonDown, 5, 10), 0)),
            (std::vector<TouchEvent>{{T::Down, 0, {5, 790}}}));
}

// A long press is the one finger held Stationary: each frame after its first, for as long as the
// button is held without moving.
TEST(MouseTouchMapper, ALeftPressHeldStillStaysOneStationaryTouch) {
  // Input is reached through static calls that work on the current engine, so the engine is made
  // before the first Feed.
  engine::Engine engine;
  MouseTouchMapper mapper(kWindowHeight);
  // The press is fed before Step(), which makes it visible as a touch in that frame with phase
  // Began.
  for (const auto& event : mapper.Map(pointer(Kind::ButtonDown, 50, 50), 0)) engine::Input::Feed(event);
  engine.Step(1.0 / 30);
  ASSERT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Began);
  const double began = engine.time().unscaledTime();
  while (engine.time().unscaledTime() - began < kLongPressSeconds) {
    // Whatever Tick() gives is fed as well: a stray Move or Up from an idle tick would change the
    // phase or the count and end the test.
    for (const auto& event : mapper.Tick(engine.time().unscaledTime())) engine::Input::Feed(event);
    engine.Step(1.0 / 30);
    ASSERT_EQ(engine::Input::touchCount(), 1);
    ASSERT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Stationary);
  }
}

}  // namespace
}  // namespace ashen::window
