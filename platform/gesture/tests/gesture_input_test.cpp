// Gestures recognised from scripted touches on the engine clock: drag and pinch thresholds and
// steps, taps against long and double taps, two-finger release, the order within a frame, and
// the switches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/input_touch_script.h"
#include "platform/gesture/gesture_input.h"
#include "tests/support/log_capture.h"

namespace ashen::gesture {
namespace {

using ::testing::ElementsAre;

// Frames of 1/32 s add up exactly.
constexpr double kFrame = 1.0 / 32;

// In the order of GestureKind, since the kind is used as the index.
constexpr std::string_view kKindNames[] = {"Tap",     "TouchStart", "TouchDown", "LongTap",     "DragStart", "Drag",
                                           "Pinch",   "DragEnd",    "PinchEnd",  "TwoFingerUp", "TouchUp",   "DoubleTap"};

// A notification with the engine's frame and time when its handler ran, which lets tests group by
// frame and check timing.
struct Heard {
  Gesture gesture;
  std::int64_t frame;
  double time;
};

// Records the notifications of a real component on a real engine. The members' order matters: the
// engine is built before the object is created in the constructor body, and is destroyed after it,
// while the log capture outlasts both.
class GestureInputTest : public ::testing::Test {
 protected:
  GestureInputTest() {
    object_ = engine::GameObject::Create("Gestures");
    input = object_->AddComponent<GestureInput>();
    // The recorders subscribe before anything a test adds, so a notification is recorded before a
    // test's own handler can throw or switch recognition off. The loop relies on DoubleTap being
    // the last kind.
    for (int kind = 0; kind <= static_cast<int>(GestureKind::DoubleTap); ++kind) {
      input->eventOf(static_cast<GestureKind>(kind)).Subscribe([this](const Gesture& gesture) {
        heard.push_back(Heard{gesture, engine.time().frameCount(), engine.time().unscaledTime()});
      });
    }
  }

  // Script times are on the engine's clock, not relative to the call: a second Play continues from
  // where the first one stopped, and its script must use later times. Fingers of an earlier script
  // that has not finished stay in play.
  void Play(std::string_view script, double seconds) {
    const engine::TouchScript parsed = engine::ParseTouchScript(script);
    ASSERT_TRUE(parsed.problems.empty());
    engine::Input::AddSource(std::make_unique<engine::TouchScriptSource>(parsed.events));
    engine.RunFor(seconds, kFrame);
  }

  // The kinds heard, each frame's TouchDown left out.
  std::vector<std::string> Kinds() const {
    std::vector<std::string> kinds;
    for (const Heard& h : heard) {
      if (h.gesture.kind != GestureKind::TouchDown) kinds.emplace_back(kKindNames[static_cast<int>(h.gesture.kind)]);
    }
    return kinds;
  }
  std::vector<Gesture> Of(GestureKind kind) const {
    std::vector<Gesture> found;
    for (const Heard& h : heard) {
      if (h.gesture.kind == kind) found.push_back(h.gesture);
    }
    return found;
  }
  // The kind must have been heard, because the result of the search is dereferenced without a
  // check. Tests on a kind that may be absent use Of instead.
  const Heard& First(GestureKind kind) const {
    return *std::find_if(heard.begin(), heard.end(), [kind](const Heard& h) { return h.gesture.kind == kind; });
  }

  testing::LogCapture logs;
  engine::Engine engine;
  std::shared_ptr<engine::GameObject> object_;
  GestureInput* input;
  std::vector<Heard> heard;
};

struct DragThresholdCase {
  float distance;
  std::vector<std::string> kinds;
};

class DragThreshold : public GestureInputTest, public ::testing::WithParamInterface<DragThresholdCase> {};

// A quick touch that moves `distance` pixels on a diagonal: a tap below the threshold, a drag from it.
TEST_P(DragThreshold, TellsADragFromATap) {
  // Divided by the square root of two, so equal steps along both axes add up to `distance`: 9.9
  // gives about 7.0 on each axis and 10.1 about 7.14.
  const float step = GetParam().distance / std::sqrt(2.0f);
  // The touch lasts 0.15 s, short enough for a tap, so only the distance tells the two cases
  // apart. Running on to 1 s gives the held tap time to be raised.
  Play("0 down 0 100 100\n0.1 move 0 " + std::to_string(100 + step) + " " + std::to_string(100 + step) + "\n0.15 up 0",
       1);
  EXPECT_EQ(Kinds(), GetParam().kinds);
}

// The cases lie just either side of the default threshold. The single move that crosses it is
// reported by DragStart, so no Drag follows before DragEnd.
INSTANTIATE_TEST_SUITE_P(GestureInput, DragThreshold,
                         ::testing::Values(DragThresholdCase{9.9f, {"TouchStart", "TouchUp", "Tap"}},
                                           DragThresholdCase{10.1f, {"TouchStart", "DragStart", "DragEnd", "TouchUp"}}));

TEST_F(GestureInputTest, DragStepsCarryTheMovementSinceTheLastNotification) {
  // The script covers about 67 px in 0.5 s, or some 4.2 px a frame, so the first position past a
  // threshold of 20 is still less than 25 px from the start. That is the upper bound checked
  // below.
  input->settings.dragThreshold = 20;
  Play("0 drag 0 100 100 160 70 0.5", 1);
  // Where the finger was when its first frame began: the script moves it within that frame.
  const glm::vec2 down = First(GestureKind::TouchStart).gesture.position;
  const Gesture start = Of(GestureKind::DragStart).at(0);
  EXPECT_GE(glm::length(start.deltaPosition), 20) << "the step that crossed the threshold, from the touch start";
  EXPECT_LT(glm::length(start.deltaPosition), 25) << "raised in the first frame past it";
  EXPECT_EQ(start.deltaPosition, start.position - down);
  // Follows the chain of deltas: each step must start exactly where the previous notification left
  // off, from DragStart through to DragEnd.
  glm::vec2 at = start.position;
  const std::vector<Gesture> drags = Of(GestureKind::Drag);
  ASSERT_GT(drags.size(), 5u);
  for (const Gesture& drag : drags) {
    EXPECT_EQ(drag.deltaPosition, drag.position - at);
    EXPECT_EQ(drag.startPosition, down);
    at = drag.position;
  }
  const Gesture end = Of(GestureKind::DragEnd).at(0);
  // The lift reports the script's final position, and the delta of DragEnd covers what was left
  // since the last Drag.
  EXPECT_EQ(end.position, glm::vec2(160, 70));
  EXPECT_EQ(end.position - end.deltaPosition, at);
  EXPECT_NEAR(end.actionTime, 0.5, kFrame);
  EXPECT_TRUE(Of(GestureKind::Tap).empty());
  EXPECT_TRUE(Of(GestureKind::LongTap).empty()) << "a drag is no long tap, however long it lasts";
}

// Distances between the fingers at the start and the end, and the kinds expected with consecutive
// repeats merged.
struct PinchCase {
  float from;
  float to;
  std::vector<std::string> kinds;
};

class PinchDistances : public GestureInputTest, public ::testing::WithParamInterface<PinchCase> {};

// The fingers spread (or close) level around (200, 300) and are lifted together.
TEST_P(PinchDistances, StepByTheChangeOfDistanceOncePastTheThreshold) {
  Play("0.5 pinch 200 300 " + std::to_string(GetParam().from) + " " + std::to_string(GetParam().to) + " 0.25", 1);
  std::vector<std::string> kinds = Kinds();
  // A pinch raises one notification for each frame of movement, so runs of the same kind are
  // merged and only their order is compared.
  kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
  EXPECT_EQ(kinds, GetParam().kinds);
  const std::vector<Gesture> pinches = Of(GestureKind::Pinch);
  float total = 0;
  // The middle stays put as the fingers move evenly to either side, and the steps add up to the
  // whole change of distance, negative when the fingers close.
  for (const Gesture& pinch : pinches) {
    total += pinch.deltaPinch;
    EXPECT_EQ(pinch.position, glm::vec2(200, 300));
    EXPECT_EQ(pinch.touchCount, 2);
  }
  if (!pinches.empty()) {
    // From the distance of the first frame (the script moves the fingers within it too).
    const float down = First(GestureKind::TouchStart).gesture.twoFingerDistance;
    EXPECT_FLOAT_EQ(total, GetParam().to - down) << "the first step carries what the threshold held back";
    EXPECT_FLOAT_EQ(pinches.back().twoFingerDistance, GetParam().to);
    EXPECT_FLOAT_EQ(Of(GestureKind::PinchEnd).at(0).twoFingerDistance, GetParam().to);
  }
}

// Spreading, closing, and a change of only 4 px. The last stays below the threshold, so it has
// neither Pinch nor PinchEnd, but the two-finger release is still reported.
INSTANTIATE_TEST_SUITE_P(
    GestureInput, PinchDistances,
    ::testing::Values(PinchCase{100, 300, {"TouchStart", "Pinch", "PinchEnd", "TwoFingerUp", "TouchUp"}},
                      PinchCase{300, 120, {"TouchStart", "Pinch", "PinchEnd", "TwoFingerUp", "TouchUp"}},
                      PinchCase{100, 104, {"TouchStart", "TwoFingerUp", "TouchUp"}}));

// After finger 1 is lifted, the 80 px move of the other would pass for a drag in a fresh press.
// Here it gives only TouchDown notifications, which Kinds leaves out.
TEST_F(GestureInputTest, TwoFingersReleasedOneByOneEndTheirTouchOnlyWhenBothAreUp) {
  Play("0 down 0 100 100\n"
       "0.05 down 1 300 100\n"
       "0.2 up 1\n"
       "0.3 move 0 180 100\n"  // what is left drags nothing
       "0.4 up 0\n",
       1.5);
  EXPECT_THAT(Kinds(), ElementsAre("TouchStart", "TwoFingerUp", "TouchUp"));
  // The distance when finger 1 was lifted, between x = 100 and x = 300. The later move of the
  // remaining finger does not change it.
  EXPECT_EQ(Of(GestureKind::TwoFingerUp).at(0).twoFingerDistance, 200);
  EXPECT_NEAR(First(GestureKind::TwoFingerUp).time, 0.2, kFrame);
  EXPECT_NEAR(First(GestureKind::TouchUp).time, 0.4, kFrame);
}

// By 0.125 s the first finger has covered 50 px, so a drag is under way when the second lands. The
// drag ends there, and the pinch comes from the fingers closing on each other. Finger 0 is lifted
// at 0.25 but TouchUp waits for finger 1 at 0.5.
TEST_F(GestureInputTest, ASecondFingerEndsADragAndStartsAPinch) {
  Play("0 drag 0 100 100 200 100 0.25\n"  // lifted at 0.25: moved aside by the second finger first
       "0.125 down 1 400 100\n"
       "0.2 move 1 450 100\n"
       "0.5 up 1",
       1);
  std::vector<std::string> kinds = Kinds();
  kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
  EXPECT_THAT(kinds, ElementsAre("TouchStart", "DragStart", "Drag", "DragEnd", "Pinch", "PinchEnd", "TwoFingerUp",
                                 "TouchUp"));
}

// The name becomes the test's name suffix, so it must be unique and made of characters a test name
// allows.
struct TapCase {
  std::string name;
  std::string script;
  std::vector<std::string> kinds;  // taps, long taps and drags only
};

class TapTiming : public GestureInputTest, public ::testing::WithParamInterface<TapCase> {};

// In the DoubleTap case the second touch lands 0.2 s after the release and about 28.3 px away,
// within both limits. SecondTapTooLate waits 0.4 s and SecondTapTooFar lands 50 px away, so each
// breaks just one limit. Where the second touch drags or is held too long, the first tap is still
// raised on its own.
TEST_P(TapTiming, TellsTapsLongTapsAndDoubleTapsApart) {
  // Two seconds outlast each script and the wait of a tap held at its end.
  Play(GetParam().script, 2);
  std::vector<std::string> kinds = Kinds();
  std::erase_if(kinds, [](const std::string& k) { return k == "TouchStart" || k == "TouchUp" || k == "Drag"; });
  EXPECT_EQ(kinds, GetParam().kinds);
}

// Thresholds: a tap lasts at most 0.3 s; a second tap must begin within 0.3 s of the first's
// release and 40 px of it; a long tap is held 0.5 s.
INSTANTIATE_TEST_SUITE_P(
    GestureInput, TapTiming,
    ::testing::Values(
        TapCase{"Tap", "0 down 0 10 10\n0.2 up 0", {"Tap"}},
        TapCase{"TooLongForATapTooShortForALongTap", "0 down 0 10 10\n0.4 up 0", {}},
        TapCase{"LongTap", "0 down 0 10 10\n0.9 up 0", {"LongTap"}},
        TapCase{"DoubleTap", "0 down 0 10 10\n0.1 up 0\n0.3 down 0 30 30\n0.4 up 0", {"DoubleTap"}},
        TapCase{"SecondTapTooLate", "0 down 0 10 10\n0.1 up 0\n0.5 down 0 10 10\n0.6 up 0", {"Tap", "Tap"}},
        TapCase{"SecondTapTooFar", "0 down 0 10 10\n0.1 up 0\n0.2 down 0 60 10\n0.3 up 0", {"Tap", "Tap"}},
        TapCase{"SecondTouchDrags", "0 down 0 10 10\n0.1 up 0\n0.2 drag 0 10 10 90 10 0.2", {"Tap", "DragStart", "DragEnd"}},
        TapCase{"SecondTouchHeld", "0 down 0 10 10\n0.1 up 0\n0.2 down 0 10 10\n1 up 0", {"Tap", "LongTap"}},
        TapCase{"ACancelledTouchIsNoTap", "0 down 0 10 10\n0.1 cancel 0", {}}),
    [](const auto& test) { return test.param.name; });

// The release at 0.125 s falls on a whole frame, the fourth. The limit must be passed, not just
// reached, so the tap comes in the first frame strictly after it, which the two bounds pin to one
// frame.
TEST_F(GestureInputTest, AHeldTapIsRaisedOnceTheDoubleTapTimeHasPassed) {
  Play("0 down 0 10 10\n0.125 up 0", 1);
  const Heard& tap = First(GestureKind::Tap);
  EXPECT_GT(tap.time, 0.125 + input->settings.doubleTapTime);
  EXPECT_LE(tap.time, 0.125 + input->settings.doubleTapTime + kFrame);
  // The time reported is how long the finger was down, not how long the tap was then held back.
  EXPECT_NEAR(tap.gesture.actionTime, 0.125, kFrame);
  EXPECT_EQ(tap.gesture.position, glm::vec2(10, 10));
}

// The finger stays down for 1.5 s after the long tap, which would show any repeat.
TEST_F(GestureInputTest, LongTapComesOnceAtTheLongPressTime) {
  Play("0 down 0 10 10\n2 up 0", 3);
  ASSERT_EQ(Of(GestureKind::LongTap).size(), 1u);
  EXPECT_NEAR(First(GestureKind::LongTap).gesture.actionTime, 0.5, kFrame);
}

// Notifications that fall in one frame come in the order of GestureKind.
TEST_F(GestureInputTest, NotificationsOfOneFrameComeInTheFixedOrder) {
  // A drag released in the frame; a held tap whose time runs out as a touch far off begins; a
  // double tap completed in the frame of its release.
  Play("0 drag 0 100 100 200 100 0.25\n"
       "1 down 0 10 10\n1.1 up 0\n"
       "1.3 down 0 500 500\n1.35 up 0\n"
       "1.45 down 0 500 500\n1.5 up 0",
       3);
  // One list of kinds for each frame that had notifications. A new list starts whenever the frame
  // number changes, and the initial -1 makes the first notification start one.
  std::vector<std::vector<std::string>> frames;
  std::int64_t frame = -1;
  for (const Heard& h : heard) {
    if (h.frame != frame) frames.emplace_back();
    frame = h.frame;
    frames.back().emplace_back(kKindNames[static_cast<int>(h.gesture.kind)]);
  }
  // Whole frames are compared, so an extra notification in the same frame, TouchDown included,
  // would fail the match.
  const std::vector<std::string> dragReleased{"DragEnd", "TouchUp"};
  // The touch at 1.3 s begins 0.2 s after the release, within the limit, so it is the distance
  // that gives up the held tap. Recognition raises TouchStart first here and the sort puts Tap
  // ahead of it.
  const std::vector<std::string> tapThenStart{"Tap", "TouchStart"};
  const std::vector<std::string> doubleTapReleased{"TouchUp", "DoubleTap"};
  EXPECT_NE(std::find(frames.begin(), frames.end(), dragReleased), frames.end());
  EXPECT_NE(std::find(frames.begin(), frames.end(), tapThenStart), frames.end());
  EXPECT_NE(std::find(frames.begin(), frames.end(), doubleTapReleased), frames.end());
}

// The drag is still moving when its own DragStart handler turns recognition off, and the script
// keeps that finger down until 0.5 s, well after the switch is turned on again at 0.25.
TEST_F(GestureInputTest, SwitchedOffFromAHandlerItDropsTheGestureAndIgnoresFingersStillDown) {
  input->OnDragStart.Subscribe([](const Gesture&) { GestureInput::SetGlobalEnabled(false); });
  Play("0 drag 0 100 100 200 100 0.5", 0.25);
  EXPECT_FALSE(input->enable);
  EXPECT_FALSE(GestureInput::globalEnabled());
  EXPECT_EQ(heard.back().gesture.kind, GestureKind::DragStart) << "nothing after it, in its frame or later";
  input->enable = true;  // the dragging finger is still down, until 0.5
  heard.clear();
  // The old finger is lifted at 0.5, which ends the ignoring before the new touch at 0.75. The run
  // goes on to 1.25 s, late enough for the tap released at 0.875 to be raised.
  Play("0.75 down 1 50 50\n0.875 up 1", 1);
  EXPECT_THAT(Kinds(), ElementsAre("TouchStart", "TouchUp", "Tap")) << "the dropped drag never ends";
  EXPECT_EQ(First(GestureKind::TouchStart).gesture.position, glm::vec2(50, 50));
}

// A disabled component is not found by instance(), so the global switch has nothing to act on and
// leaves this one alone.
TEST_F(GestureInputTest, ADisabledComponentRecognisesNothing) {
  input->SetEnabled(false);
  EXPECT_EQ(GestureInput::instance(), nullptr);
  GestureInput::SetGlobalEnabled(true);  // no instance: nothing to switch
  Play("0 down 0 10 10\n0.1 up 0", 1);
  EXPECT_TRUE(heard.empty());
  input->SetEnabled(true);
  EXPECT_EQ(GestureInput::instance(), input);
  // The clock already stands at 1 s, hence the later times. The run ends at 2 s, after the held
  // tap's wait.
  Play("1.5 down 0 10 10\n1.6 up 0", 1);
  EXPECT_THAT(Kinds(), ElementsAre("TouchStart", "TouchUp", "Tap"));
}

// The throwing handler shares OnTouchStart with the fixture's recorder, which subscribed earlier
// and has already noted the touch. One touch gives one log line, and the kinds that follow are
// unaffected.
TEST_F(GestureInputTest, AFailingHandlerIsLoggedAndLaterNotificationsStillArrive) {
  input->OnTouchStart.Subscribe([](const Gesture&) { throw std::runtime_error("script error"); });
  Play("0 down 0 10 10\n0.1 up 0", 1);
  EXPECT_EQ(logs.count("Exception: script error"), 1u);
  EXPECT_THAT(Kinds(), ElementsAre("TouchStart", "TouchUp", "Tap"));
}

}  // namespace
}  // namespace ashen::gesture
