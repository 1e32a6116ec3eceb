// Touches and the mouse as frames see them: what a source feeds between frames is seen in the
// next frame, a finger that did not move reads Stationary, and a lifted one is seen for one frame.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/input.h"

namespace ashen::engine {

std::ostream& operator<<(std::ostream& out, const Touch& t) {
  return out << "{finger " << t.fingerId << " phase " << static_cast<int>(t.phase) << " at " << t.position.x << ","
             << t.position.y << " delta " << t.deltaPosition.x << "," << t.deltaPosition.y << "}";
}

bool operator==(const Touch& a, const Touch& b) {
  return a.fingerId == b.fingerId && a.phase == b.phase && a.position == b.position &&
         a.deltaPosition == b.deltaPosition;
}

namespace {

using Kind = TouchEvent::Kind;
using P = TouchPhase;

TouchEvent down(int finger, float x, float y) { return {Kind::Down, finger, {x, y}}; }
TouchEvent move(int finger, float x, float y) { return {Kind::Move, finger, {x, y}}; }
TouchEvent up(int finger, float x, float y) { return {Kind::Up, finger, {x, y}}; }
TouchEvent cancel(int finger, float x, float y) { return {Kind::Cancel, finger, {x, y}}; }

std::vector<Touch> touchesNow() {
  std::vector<Touch> touches;
  for (int i = 0; i < Input::touchCount(); ++i) touches.push_back(Input::GetTouch(i));
  return touches;
}

// What is fed before a frame, and the touches that frame sees.
struct Frame {
  std::vector<TouchEvent> fed;
  std::vector<Touch> seen;
};

struct TouchCase {
  std::string name;
  bool multiTouch;
  std::vector<Frame> frames;
};

class TouchPhases : public ::testing::TestWithParam<TouchCase> {};

TEST_P(TouchPhases, FramesSeeWhatWasFedBeforeThem) {
  Engine engine;
  Input::SetMultiTouchEnabled(GetParam().multiTouch);
  int frame = 0;
  std::vector<Touch> previous;
  for (const Frame& f : GetParam().frames) {
    for (const TouchEvent& event : f.fed) Input::Feed(event);
    EXPECT_EQ(touchesNow(), previous) << "what is fed waits for the next frame";
    engine.Step(1.0 / 30);
    EXPECT_EQ(touchesNow(), f.seen) << "frame " << frame;
    previous = f.seen;
    ++frame;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Input, TouchPhases,
    ::testing::Values(
        TouchCase{"TapOverFrames",
                  true,
                  {{{down(0, 10, 20)}, {{0, P::Began, {10, 20}, {0, 0}}}},
                   {{}, {{0, P::Stationary, {10, 20}, {0, 0}}}},
                   {{up(0, 10, 20)}, {{0, P::Ended, {10, 20}, {0, 0}}}},
                   {{}, {}}}},
        TouchCase{"MoveCarriesItsDeltaForOneFrame",
                  true,
                  {{{down(0, 10, 20)}, {{0, P::Began, {10, 20}, {0, 0}}}},
                   {{move(0, 15, 22), move(0, 20, 25)}, {{0, P::Moved, {20, 25}, {10, 5}}}},
                   {{}, {{0, P::Stationary, {20, 25}, {0, 0}}}},
                   {{up(0, 26, 25)}, {{0, P::Ended, {26, 25}, {6, 0}}}}}},
        TouchCase{"MovedAwayAndBackInOneFrameIsStationary",
                  true,
                  {{{down(0, 10, 20)}, {{0, P::Began, {10, 20}, {0, 0}}}},
                   {{move(0, 40, 40), move(0, 10, 20)}, {{0, P::Stationary, {10, 20}, {0, 0}}}}}},
        TouchCase{"DownAndUpInOneBatchBeginBeforeTheyEnd",
                  true,
                  {{{down(0, 10, 20), up(0, 10, 20)}, {{0, P::Began, {10, 20}, {0, 0}}}},
                   {{}, {{0, P::Ended, {10, 20}, {0, 0}}}},
                   {{}, {}}}},
        TouchCase{"MovesBeforeTheFirstFrameOnlyPlaceTheFinger",
                  true,
                  {{{down(0, 10, 20), move(0, 30, 40)}, {{0, P::Began, {30, 40}, {0, 0}}}},
                   {{}, {{0, P::Stationary, {30, 40}, {0, 0}}}}}},
        TouchCase{"CancelledIsSeenForOneFrame",
                  true,
                  {{{down(3, 1, 1)}, {{3, P::Began, {1, 1}, {0, 0}}}},
                   {{cancel(3, 1, 1)}, {{3, P::Canceled, {1, 1}, {0, 0}}}},
                   {{}, {}}}},
        TouchCase{"LiftedAndDownAgainInOneBatchIsANewTouchNextFrame",
                  true,
                  {{{down(0, 1, 1)}, {{0, P::Began, {1, 1}, {0, 0}}}},
                   {{up(0, 1, 1), down(0, 5, 5)}, {{0, P::Ended, {1, 1}, {0, 0}}}},
                   {{}, {{0, P::Began, {5, 5}, {0, 0}}}}}},
        TouchCase{"EventsForAFingerThatIsNotDownAreIgnored",
                  true,
                  {{{move(7, 1, 1), up(7, 1, 1), cancel(8, 1, 1)}, {}},
                   {{down(0, 1, 1), down(0, 9, 9)}, {{0, P::Began, {1, 1}, {0, 0}}}}}},
        TouchCase{"FingersKeepTheOrderTheyWentDownIn",
                  true,
                  {{{down(5, 1, 1), down(2, 8, 8)}, {{5, P::Began, {1, 1}, {0, 0}}, {2, P::Began, {8, 8}, {0, 0}}}},
                   {{up(5, 1, 1), move(2, 9, 8)}, {{5, P::Ended, {1, 1}, {0, 0}}, {2, P::Moved, {9, 8}, {1, 0}}}},
                   {{}, {{2, P::Stationary, {9, 8}, {0, 0}}}}}},
        TouchCase{"WithoutMultiTouchASecondFingerIsIgnoredWhole",
                  false,
                  {{{down(0, 1, 1), down(1, 8, 8)}, {{0, P::Began, {1, 1}, {0, 0}}}},
                   {{move(1, 9, 9), up(1, 9, 9), up(0, 1, 1)}, {{0, P::Ended, {1, 1}, {0, 0}}}},
                   {{down(1, 4, 4)}, {{1, P::Began, {4, 4}, {0, 0}}}}}}),
    [](const ::testing::TestParamInfo<TouchCase>& param) { return param.param.name; });

TEST(Input, ATouchIndexOutOfRangeReadsADefaultTouch) {
  Engine engine;
  Input::Feed(down(4, 10, 10));
  engine.Step(1.0 / 30);
  EXPECT_EQ(Input::GetTouch(1), Touch{});
  EXPECT_EQ(Input::GetTouch(-1), Touch{});
}

TEST(Input, EachEngineHasItsOwnTouches) {
  Engine outer;
  Input::Feed(down(0, 1, 1));
  outer.Step(1.0 / 30);
  {
    Engine inner;
    inner.Step(1.0 / 30);
    EXPECT_EQ(Input::touchCount(), 0);
  }
  EXPECT_EQ(Input::touchCount(), 1);
}

struct MouseFrame {
  std::vector<InputEvent> fed;
  bool held;
  bool wentDown;
  bool wentUp;
  glm::vec2 scroll;
};

struct MouseCase {
  std::string name;
  int button;
  std::vector<MouseFrame> frames;
};

class MouseButtons : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseButtons, FramesSeeButtonsAndWheel) {
  Engine engine;
  const int button = GetParam().button;
  int frame = 0;
  for (const MouseFrame& f : GetParam().frames) {
    for (const InputEvent& event : f.fed) Input::Feed(event);
    engine.Step(1.0 / 30);
    EXPECT_EQ(Input::GetMouseButton(button), f.held) << "frame " << frame;
    EXPECT_EQ(Input::GetMouseButtonDown(button), f.wentDown) << "frame " << frame;
    EXPECT_EQ(Input::GetMouseButtonUp(button), f.wentUp) << "frame " << frame;
    EXPECT_EQ(Input::mouseScrollDelta(), f.scroll) << "frame " << frame;
    ++frame;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Input, MouseButtons,
    ::testing::Values(
        MouseCase{"HeldOverFrames",
                  0,
                  {{{MouseButtonEvent{0, true}}, true, true, false, {0, 0}},
                   {{}, true, false, false, {0, 0}},
                   {{MouseButtonEvent{0, false}}, false, false, true, {0, 0}},
                   {{}, false, false, false, {0, 0}}}},
        MouseCase{"AClickInOneBatchIsDownThenUp",
                  1,
                  {{{MouseButtonEvent{1, true}, MouseButtonEvent{1, false}}, true, true, false, {0, 0}},
                   {{}, false, false, true, {0, 0}}}},
        MouseCase{"TheWheelIsSummedForOneFrame",
                  2,
                  {{{MouseScrollEvent{{0, 1}}, MouseScrollEvent{{0, 2}}}, false, false, false, {0, 3}},
                   {{}, false, false, false, {0, 0}}}},
        MouseCase{"OtherButtonsDoNotTouchThisOne",
                  2,
                  {{{MouseButtonEvent{0, true}, MouseButtonEvent{5, true}, MouseButtonEvent{-1, true}},
                    false,
                    false,
                    false,
                    {0, 0}}}},
        MouseCase{"ButtonsOutOfRangeReadUp", 3, {{{MouseButtonEvent{3, true}}, false, false, false, {0, 0}}}}),
    [](const ::testing::TestParamInfo<MouseCase>& param) { return param.param.name; });

TEST(Input, TheMouseIsWhereItWasLastMovedToBeforeTheFrame) {
  Engine engine;
  Input::Feed(MouseMoveEvent{{3, 4}});
  Input::Feed(MouseMoveEvent{{30, 40}});
  EXPECT_EQ(Input::mousePosition(), glm::vec3(0, 0, 0));
  engine.Step(1.0 / 30);
  EXPECT_EQ(Input::mousePosition(), glm::vec3(30, 40, 0));
}

// A source that feeds one finger down when first polled, and records the times it was polled at.
class RecordingSource : public InputSource {
 public:
  explicit RecordingSource(std::vector<double>& polls) : polls_(polls) {}
  void Poll(double now) override {
    if (polls_.empty()) Input::Feed(down(0, 1, 1));
    polls_.push_back(now);
  }

 private:
  std::vector<double>& polls_;
};

TEST(Input, SourcesArePolledAsEachFrameBeginsAndWhatTheyFeedIsSeenInIt) {
  Engine engine;
  std::vector<double> polls;
  Input::AddSource(std::make_unique<RecordingSource>(polls));
  engine.Step(0.25);
  EXPECT_EQ(Input::touchCount(), 1);
  engine.Step(0.5);
  EXPECT_EQ(polls, (std::vector<double>{0.25, 0.75}));
}

}  // namespace
}  // namespace ashen::engine
