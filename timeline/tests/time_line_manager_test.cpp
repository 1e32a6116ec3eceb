// TimeLineManager on the engine clock: jumps to pause marks, the answers to the marks, the
// finish event and its subscribers, and faults in the authored "Pauce" track.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "timeline/tests/timeline_test_support.h"
#include "timeline/time_line_manager.h"

namespace ashen::timelinetest {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// The tests work on the one shared manager, whose steps and marks last until Clear; tests that set
// up several situations therefore call Clear in between.
class TimeLineManagerTest : public TimelineTest {
 protected:
  TimeLineManager& manager = *TimeLineManager::Instance();
};

// The first play of step 2 jumps to its mark at 3.0 and reports that time as skipTime. The mark
// sitting there does not stop the timeline, since it belongs to the step just played.
TEST_F(TimeLineManagerTest, PlayingAStepJumpsToItsMarkAndTheSameStepAgainPlaysOnFromWhereItIs) {
  auto& director = MakeDirector("tutorial", Tutorial());
  manager.PlayTimeLine(&director, 2);
  EXPECT_EQ(director.time(), 3.0);
  EXPECT_EQ(manager.skipTime(), 3.0);
  EXPECT_THAT(manager.TimelineId(), ElementsAre(Pair(1, 1.0), Pair(2, 3.0), Pair(3, 5.0)));
  // Four frames move the time from 3.0 to 3.5, which is 0.125 a frame.
  RunFrames(4);
  // The same step again is no jump: the time stays at 3.5 and skipTime falls back to 0.
  manager.PlayTimeLine(&director, 2);
  EXPECT_EQ(director.time(), 3.5);
  EXPECT_EQ(manager.skipTime(), 0.0);
  EXPECT_TRUE(director.IsGraphPlaying());
  // Id 2 is listed once although its step was played twice.
  EXPECT_THAT(manager.pausedIds(), ElementsAre(2));
}

// Three calls that must not start anything: an unknown id, a timeline without the track, and a
// null director.
TEST_F(TimeLineManagerTest, AnIdTheTrackLacksOrATimelineWithoutThePauseTrackPlaysNothing) {
  auto& tutorial = MakeDirector("tutorial", Tutorial());
  manager.PlayTimeLine(&tutorial, 9);
  EXPECT_FALSE(tutorial.IsGraphPlaying());
  EXPECT_TRUE(logs.contains("Timeline tutorial has no clip with ID 9"));
  // The marks found on a timeline stay known until Clear, so the next one starts from none.
  manager.Clear();
  auto& plain = MakeDirector("plain", FlowOf(2.0, timeline::WrapMode::Hold, {}));
  manager.PlayTimeLine(&plain, 1);
  EXPECT_FALSE(plain.IsGraphPlaying());
  manager.PlayTimeLine(nullptr, 1);
  // Neither the failed play nor the null director may leave a current step behind after the Clear
  // above.
  EXPECT_EQ(manager.curId(), 0);
}

// The second mark with id 2 lies at 7.0, after the authored one at 3.0. Landing on 3.0 shows that
// the later clip did not replace the first.
TEST_F(TimeLineManagerTest, ARepeatedPauseIdIsLoggedWithTheIdAndTheFirstMarkKept) {
  auto definition = Tutorial();
  definition.tracks[0].clips.push_back(Clip("again", 7.0, 0.5, "PauceClip", {{"Id", 2.0}}));
  auto& director = MakeDirector("tutorial", definition);
  manager.PlayTimeLine(&director, 2);
  EXPECT_EQ(director.time(), 3.0);
  EXPECT_TRUE(logs.contains("Timeline tutorial: pause ID 2 is used by more than one clip; the first is kept"));
}

// Each case sets up one earlier pause and one played step, then asks about a mark directly,
// without running frames.
TEST_F(TimeLineManagerTest, APauseMarkStopsUnlessItsIdIsTheStepJustPlayedOrPausedAtAndIdZeroAlwaysStops) {
  struct Case {
    std::int32_t played;
    std::int32_t pausedAt;
    std::int32_t asked;
    bool stops;
  };
  // The columns are played, pausedAt, asked and stops. In {0, 2, 2, false} mark 2 was already
  // paused at, so it lets the time through; in {1, 0, 3, true} mark 3 matches neither, so it
  // stops; in {1, 2, 0, true} id 0 stops whatever came before.
  const Case cases[] = {{0, 0, 0, true}, {0, 0, 2, true}, {1, 0, 1, false},
                        {0, 2, 2, false}, {1, 2, 0, true}, {1, 0, 3, true}};
  auto& director = MakeDirector("tutorial", Tutorial());
  for (const Case& c : cases) {
    // Without this the steps of one case would count as already played or paused at in the next.
    manager.Clear();
    manager.PauseTimeLine(c.pausedAt);
    if (c.played != 0) manager.PlayTimeLine(&director, c.played);
    EXPECT_EQ(manager.PauseTimeLine(c.asked), c.stops) << c.played << " " << c.pausedAt << " " << c.asked;
  }
}

TEST_F(TimeLineManagerTest, FinishEventCallsEachSubscriberOnceThenForgetsThemAndClearResetsTheSteps) {
  // With no subscribers the event must do nothing.
  manager.FinishEvent();
  int first = 0;
  int second = 0;
  // The address is the key for unsubscribing; the manager's own address serves as a third key
  // below.
  manager.SubscribeFinished(&first, [&first] { ++first; });
  manager.SubscribeFinished(&second, [&second] { ++second; });
  manager.SubscribeFinished(&manager, [] { FAIL() << "unsubscribed"; });
  manager.UnsubscribeFinished(&manager);
  manager.FinishEvent();
  // The first event emptied the list, so this one reaches nobody and both counters stay at 1.
  manager.FinishEvent();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(manager.HasFinishedSubscribers());

  // Gives the current step, the marks, the skip flag, the mark time and the subscriber list
  // something for Clear to reset.
  auto& director = MakeDirector("tutorial", Tutorial());
  manager.PlayTimeLine(&director, 1);
  manager.SetSkipMarkBack(true);
  manager.SetMarkTime(2.0);
  manager.SubscribeFinished(&first, [] {});
  manager.Clear();
  EXPECT_EQ(manager.curId(), 0);
  EXPECT_EQ(manager.markTime(), 0.0);
  EXPECT_FALSE(manager.skipMarkBack());
  EXPECT_TRUE(manager.TimelineId().empty());
  EXPECT_TRUE(manager.pausedIds().empty());
  EXPECT_FALSE(manager.HasFinishedSubscribers());
}

TEST_F(TimeLineManagerTest, SubscribersAddedFromSeveralThreadsAtOnceAreAllKept) {
  constexpr int kThreads = 4;
  constexpr int kEach = 200;
  // Sized in full before the threads start, so the addresses used as keys do not move. Each thread
  // has its own 200 of the 800: thread 1 takes 200 to 399.
  std::vector<int> keys(kThreads * kEach);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) manager.SubscribeFinished(&keys[static_cast<std::size_t>(t * kEach + i)], [] {});
    });
  }
  for (auto& thread : threads) thread.join();
  int calls = 0;
  manager.SubscribeFinished(&calls, [&calls] { ++calls; });
  // With the 800 keys taken out again only the counting subscriber is left, so the event gives
  // exactly 1.
  for (auto& key : keys) manager.UnsubscribeFinished(&key);
  manager.FinishEvent();
  EXPECT_EQ(calls, 1);
}

// Both outputs carry the camera track name, so only their order tells them apart: track 0 is bound
// and track 1 stays empty. A null camera binds nothing.
TEST_F(TimeLineManagerTest, TheCameraIsBoundToTheFirstCameraOutputOnly) {
  const std::string camera(TimeLineManager::kCameraTrackName);
  auto& director = MakeDirector("cut", {2.0,
                                        timeline::WrapMode::Hold,
                                        {{"cam1", timeline::TrackKind::VirtualCamera, {}},
                                         {"cam2", timeline::TrackKind::VirtualCamera, {}}},
                                        {{camera, 0}, {camera, 1}}});
  const auto brain = engine::GameObject::Create("Brain");
  manager.SetFirstTruckBinding(&director, nullptr);
  EXPECT_EQ(director.GetGenericBinding(0), nullptr);
  manager.SetFirstTruckBinding(&director, brain.get());
  EXPECT_EQ(director.GetGenericBinding(0), brain.get());
  EXPECT_EQ(director.GetGenericBinding(1), nullptr);
}

}  // namespace
}  // namespace ashen::timelinetest
