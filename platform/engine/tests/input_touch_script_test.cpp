// Touch scripts: what each line turns into, which lines are refused and why, and a script played
// on the engine clock as frames run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/input_touch_script.h"

namespace ashen::engine {
namespace {

using Kind = TouchEvent::Kind;

struct ProblemCase {
  std::string line;
  std::string reason;
};

class TouchScriptBadLines : public ::testing::TestWithParam<ProblemCase> {};

// The bad line sits between two good ones: it is reported by its number and only it is skipped.
TEST_P(TouchScriptBadLines, AreReportedByNumberAndSkipped) {
  const TouchScript script = ParseTouchScript("0.1 down 0 1 2\n\n" + GetParam().line + "\n9 up 0\n");
  ASSERT_EQ(script.problems.size(), 1u);
  EXPECT_EQ(script.problems[0], (TouchScriptProblem{3, GetParam().reason}));
  const std::vector<TimedTouchEvent> expected{{0.1, {Kind::Down, 0, {1, 2}}}, {9, {Kind::Up, 0, {1, 2}}}};
  EXPECT_EQ(script.events, expected);
}

INSTANTIATE_TEST_SUITE_P(
    TouchScript, TouchScriptBadLines,
    ::testing::Values(ProblemCase{"soon down 0 1 1", "the time 'soon' is not a number of seconds"},
                      ProblemCase{"-1 down 0 1 1", "the time '-1' is not a number of seconds"},
                      ProblemCase{"0.05 down 1 1 1", "the time goes back (earlier lines reach 0.1)"},
                      ProblemCase{"0.5", "an action must follow the time"},
                      ProblemCase{"0.5 tap 0 1 1", "unknown action 'tap'"},
                      ProblemCase{"0.5 down 0 1", "expected down <finger> <x> <y>"},
                      ProblemCase{"0.5 down -2 1 1", "expected down <finger> <x> <y>"},
                      ProblemCase{"0.5 move 1 1 nan", "expected move <finger> <x> <y>"},
                      ProblemCase{"0.5 up 0 1", "expected up <finger> [<x> <y>]"},
                      ProblemCase{"0.5 cancel 0 1 1", "expected cancel <finger>"},
                      ProblemCase{"0.5 drag 0 1 1 2 2", "expected drag <finger> <x0> <y0> <x1> <y1> <seconds>"},
                      ProblemCase{"0.5 drag 0 1 1 2 2 0", "the duration must be more than zero"},
                      ProblemCase{"0.5 pinch 1 1 10 20 -1", "the duration must be more than zero"}));

TEST(TouchScript, CommentsAndBlankLinesAreSkippedAndUpDefaultsToWhereTheFingerWas) {
  const TouchScript script = ParseTouchScript(
      "# a tap and a cancelled touch\r\n"
      "  0.5\tdown 1 400 300   # finger one\r\n"
      "0.6 move 1 420 310\n"
      "\n"
      "0.9 up 1\n"
      "0.9 down 2 5 5\n"
      "1.0 cancel 2");
  EXPECT_TRUE(script.problems.empty());
  const std::vector<TimedTouchEvent> expected{{0.5, {Kind::Down, 1, {400, 300}}},
                                              {0.6, {Kind::Move, 1, {420, 310}}},
                                              {0.9, {Kind::Up, 1, {420, 310}}},
                                              {0.9, {Kind::Down, 2, {5, 5}}},
                                              {1.0, {Kind::Cancel, 2, {5, 5}}}};
  EXPECT_EQ(script.events, expected);
}

TEST(TouchScript, ADragMovesInStepsAndEndsWhereItWasAimed) {
  const TouchScript script = ParseTouchScript("1 drag 3 100 100 160 70 0.5");
  ASSERT_EQ(script.events.size(), 32u) << "down, 30 steps of 1/60 s, up";
  EXPECT_EQ(script.events.front(), (TimedTouchEvent{1, {Kind::Down, 3, {100, 100}}}));
  EXPECT_EQ(script.events[15].event, (TouchEvent{Kind::Move, 3, {130, 85}}));
  EXPECT_DOUBLE_EQ(script.events[15].time, 1.25);
  EXPECT_EQ(script.events[30].event, (TouchEvent{Kind::Move, 3, {160, 70}}));
  EXPECT_EQ(script.events.back(), (TimedTouchEvent{1.5, {Kind::Up, 3, {160, 70}}}));
}

TEST(TouchScript, APinchSpreadsTwoFingersLevelAroundItsCentre) {
  const TouchScript script = ParseTouchScript("0 pinch 200 300 100 300 0.25");
  ASSERT_EQ(script.events.size(), 2u + 2 * 15 + 2);
  EXPECT_EQ(script.events[0].event, (TouchEvent{Kind::Down, 0, {150, 300}}));
  EXPECT_EQ(script.events[1].event, (TouchEvent{Kind::Down, 1, {250, 300}}));
  EXPECT_EQ(script.events[script.events.size() - 2].event, (TouchEvent{Kind::Up, 0, {50, 300}}));
  EXPECT_EQ(script.events.back().event, (TouchEvent{Kind::Up, 1, {350, 300}}));
}

TEST(TouchScript, LinesAfterALongDragComeInTimeOrder) {
  const TouchScript script = ParseTouchScript("0 drag 0 0 0 10 0 1\n0.5 down 1 7 7\n");
  ASSERT_TRUE(script.problems.empty());
  for (std::size_t i = 1; i < script.events.size(); ++i) {
    EXPECT_LE(script.events[i - 1].time, script.events[i].time) << "event " << i;
  }
  const auto tap = std::find_if(script.events.begin(), script.events.end(),
                                [](const TimedTouchEvent& e) { return e.event.fingerId == 1; });
  ASSERT_NE(tap, script.events.end());
  EXPECT_DOUBLE_EQ(tap->time, 0.5);
}

// Per frame, the phase of each touch as "finger:phase" ("1:B 1:M ..."), or "-" without touches.
std::string phasesNow() {
  static constexpr const char* kLetters = "BMSEC";
  std::string text;
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch touch = Input::GetTouch(i);
    text += (text.empty() ? "" : ",") + std::to_string(touch.fingerId) + ":" + kLetters[static_cast<int>(touch.phase)];
  }
  return text.empty() ? "-" : text;
}

TEST(TouchScript, PlaysOnTheEngineClockEachEventInTheFirstFrameThatReachesIt) {
  Engine engine;
  TouchScript script = ParseTouchScript("0.50 down 1 400 300\n0.60 move 1 420 310\n0.90 up 1\n");
  Input::AddSource(std::make_unique<TouchScriptSource>(std::move(script.events)));
  std::vector<std::string> frames;
  for (int i = 0; i < 30; ++i) {
    engine.Step(1.0 / 30);
    frames.push_back(phasesNow());
  }
  // Frame 15 ends at 0.5 s (within rounding), 18 at 0.6 s and 27 at 0.9 s.
  std::vector<std::string> expected(30, "-");
  for (std::size_t frame = 15; frame <= 26; ++frame) expected[frame - 1] = "1:S";
  expected[15 - 1] = "1:B";
  expected[18 - 1] = "1:M";
  expected[27 - 1] = "1:E";
  EXPECT_EQ(frames, expected);
}

// The pinch's last step and its lift come in the same frame: that frame sees them Ended.
TEST(TouchScript, AScriptedPinchIsSeenAsTwoFingersMovingApartEveryFrame) {
  Engine engine;
  TouchScript script = ParseTouchScript("0 pinch 200 200 100 200 0.5");
  Input::AddSource(std::make_unique<TouchScriptSource>(std::move(script.events)));
  engine.Step(1.0 / 30);
  ASSERT_EQ(phasesNow(), "0:B,1:B");
  float lastSpread = Input::GetTouch(1).position.x - Input::GetTouch(0).position.x;
  for (int frame = 2; frame <= 14; ++frame) {
    engine.Step(1.0 / 30);
    ASSERT_EQ(phasesNow(), "0:M,1:M") << "frame " << frame;
    const float spread = Input::GetTouch(1).position.x - Input::GetTouch(0).position.x;
    EXPECT_GT(spread, lastSpread) << "frame " << frame;
    lastSpread = spread;
  }
  engine.Step(1.0 / 30);
  EXPECT_EQ(phasesNow(), "0:E,1:E");
  EXPECT_FLOAT_EQ(Input::GetTouch(1).position.x - Input::GetTouch(0).position.x, 200);
}

}  // namespace
}  // namespace ashen::engine
