// Gesture events: handlers that unsubscribe, subscribe or throw while the event is raised.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gesture/gesture_event.h"
#include "tests/support/log_capture.h"

namespace ashen::gesture {
namespace {

using ::testing::ElementsAre;

// In the first call "second" still runs, because "third" removes it only afterwards, and "late"
// lies beyond the count taken at the start. By the second call the two marked entries have been
// erased, leaving "third" and "late".
TEST(GestureEvent, HandlersChangingTheSubscriptionsTakeEffectFromTheNextCall) {
  GestureEvent event;
  std::vector<std::string> calls;
  // Tokens start at 1, so 0 stands for no subscription. The handlers capture these variables by
  // reference because the tokens are known only after Subscribe returns.
  GestureEvent::Token second = 0;
  GestureEvent::Token self = 0;
  self = event.Subscribe([&](const Gesture&) {
    calls.push_back("self");
    event.Unsubscribe(self);  // destroys nothing while it runs
    event.Subscribe([&](const Gesture&) { calls.push_back("late"); });
  });
  second = event.Subscribe([&](const Gesture&) { calls.push_back("second"); });
  event.Subscribe([&](const Gesture&) {
    calls.push_back("third");
    event.Unsubscribe(second);
  });
  event.Invoke(Gesture{});
  EXPECT_THAT(calls, ElementsAre("self", "second", "third"));
  calls.clear();
  event.Invoke(Gesture{});
  EXPECT_THAT(calls, ElementsAre("third", "late"));
  event.Unsubscribe(self);  // spent
  event.Unsubscribe(12345);
}

// Two calls give two log lines and two runs of the other handler, so throwing does not unsubscribe
// a handler.
TEST(GestureEvent, AHandlerThatThrowsIsLoggedAndTheOthersStillRun) {
  testing::LogCapture logs;
  GestureEvent event;
  int after = 0;
  event.Subscribe([](const Gesture&) { throw std::runtime_error("handler failed"); });
  event.Subscribe([&](const Gesture&) { ++after; });
  event.Invoke(Gesture{});
  event.Invoke(Gesture{});
  EXPECT_EQ(after, 2);
  EXPECT_EQ(logs.count("Exception: handler failed"), 2u);
}

// Unsubscribed outside a call, the entry is erased at once.
TEST(GestureEvent, IsEmptyOnceEveryHandlerHasGone) {
  GestureEvent event;
  EXPECT_TRUE(event.empty());
  const GestureEvent::Token token = event.Subscribe([](const Gesture&) {});
  EXPECT_FALSE(event.empty());
  event.Unsubscribe(token);
  EXPECT_TRUE(event.empty());
}

}  // namespace
}  // namespace ashen::gesture
