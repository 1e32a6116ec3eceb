#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "tests/support/log_capture.h"

namespace ashen::engine {
namespace {

using ::testing::ElementsAre;

class Host : public Component {};

struct RoutineTest : ::testing::Test {
  RoutineTest() {
    engine.time().SetFixedDeltaTime(0);
    object = GameObject::Create("Host");
    host = object->AddComponent<Host>();
  }
  std::int64_t frame() { return engine.time().frameCount(); }

  Engine engine;
  std::shared_ptr<GameObject> object;
  Host* host;
  std::vector<std::string> log;
};

Routine Frames(std::vector<std::string>& log) {
  log.push_back("begin");
  co_await NextFrame();
  log.push_back("one");
  co_await NextFrame(2);
  log.push_back("three");
}

TEST_F(RoutineTest, RunsToTheFirstWaitAtOnceThenOncePerFrame) {
  host->StartCoroutine(Frames(log));
  EXPECT_THAT(log, ElementsAre("begin"));
  engine.Step(0.1);
  EXPECT_THAT(log, ElementsAre("begin", "one"));
  engine.Step(0.1);
  EXPECT_EQ(log.size(), 2u);
  engine.Step(0.1);
  EXPECT_THAT(log, ElementsAre("begin", "one", "three"));
  EXPECT_EQ(engine.routines().runningCount(), 0u);
}

Routine Seconds(std::vector<std::string>& log, bool real) {
  if (real) {
    co_await WaitForSecondsRealtime(1.0);
  } else {
    co_await WaitForSeconds(1.0);
  }
  log.push_back(real ? "real" : "scaled");
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
  host->StartCoroutine(Seconds(log, false));
  host->StartCoroutine(Seconds(log, true));
  engine.time().SetTimeScale(0);
  engine.RunFor(5, 0.25);
  EXPECT_THAT(log, ElementsAre("real"));
  engine.time().SetTimeScale(1);
  engine.RunFrames(3, 0.25);
  EXPECT_THAT(log, ElementsAre("real"));
  engine.Step(0.25);
  EXPECT_THAT(log, ElementsAre("real", "scaled"));
}

class LateRecorder : public Component {
 public:
  std::vector<std::string>* log = nullptr;
 protected:
  void LateUpdate() override { log->push_back("LateUpdate"); }
};

Routine EndOfFrame(std::vector<std::string>& log) {
  co_await WaitForEndOfFrame();
  log.push_back("end of frame");
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdate) {
  object->AddComponent<LateRecorder>()->log = &log;
  engine.Step(0.1);
  log.clear();
  host->StartCoroutine(EndOfFrame(log));
  engine.Step(0.1);
  EXPECT_THAT(log, ElementsAre("LateUpdate", "end of frame"));
}

Routine Until(std::vector<std::string>& log, const bool& flag) {
  co_await WaitUntil([&flag] { return flag; });
  log.push_back("condition met");
}

TEST_F(RoutineTest, WaitUntilChecksOncePerFrame) {
  bool flag = false;
  host->StartCoroutine(Until(log, flag));
  engine.RunFrames(3);
  EXPECT_TRUE(log.empty());
  flag = true;
  engine.Step(0.1);
  EXPECT_THAT(log, ElementsAre("condition met"));
}

Routine Child(std::vector<std::string>& log, int frames) {
  log.push_back("child begin");
  co_await NextFrame(frames);
  log.push_back("child end");
}

Routine Parent(std::vector<std::string>& log) {
  co_await Child(log, 2);
  log.push_back("parent after child");
  co_await Child(log, 0);
  log.push_back("parent after instant child");
}

TEST_F(RoutineTest, NestedRoutinesRunOnTheSameHostAndResumeTheParent) {
  host->StartCoroutine(Parent(log));
  EXPECT_THAT(log, ElementsAre("child begin"));
  EXPECT_EQ(engine.routines().runningCount(), 2u);
  engine.RunFrames(2);
  EXPECT_THAT(log, ElementsAre("child begin", "child end", "parent after child", "child begin", "child end",
                               "parent after instant child"));
}

TEST_F(RoutineTest, AwaitingAStartedRoutineWaitsForItsEnd) {
  const RoutineHandle child = host->StartCoroutine(Child(log, 3));
  auto waiter = [](RoutineHandle awaited, std::vector<std::string>& out) -> Routine {
    co_await awaited;
    out.push_back("waiter");
  };
  host->StartCoroutine(waiter(child, log));
  engine.RunFrames(3);
  EXPECT_THAT(log, ElementsAre("child begin", "child end", "waiter"));
  EXPECT_TRUE(child.isDone());
}

Routine Failing() {
  co_await NextFrame();
  throw std::runtime_error("boom");
}

Routine Catching(std::vector<std::string>& log) {
  try {
    co_await Failing();
  } catch (const std::runtime_error& e) {
    log.push_back(e.what());
  }
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndReachesTheAwaitingParent) {
  host->StartCoroutine(Catching(log));
  ashen::testing::LogCapture capture;
  engine.Step(0.1);
  EXPECT_THAT(log, ElementsAre("boom"));
  EXPECT_TRUE(capture.errors().empty());

  host->StartCoroutine(Failing());
  engine.Step(0.1);
  EXPECT_THAT(capture.errors(), ElementsAre("Frame routine ended by an exception: boom"));
}

struct Probe {
  explicit Probe(int& counter) : alive(counter) { ++alive; }
  ~Probe() { --alive; }
  int& alive;
};

Routine HoldsProbe(int& alive) {
  Probe probe(alive);
  for (;;) co_await NextFrame();
}

TEST_F(RoutineTest, StoppingReleasesTheRoutineFrame) {
  int alive = 0;
  host->StartCoroutine(HoldsProbe(alive));
  host->StartCoroutine(HoldsProbe(alive));
  engine.RunFrames(2);
  EXPECT_EQ(alive, 2);
  host->StopAllCoroutines();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(RoutineTest, DestroyingOrDisablingTheHostStopsItsRoutines) {
  int alive = 0;
  auto other = GameObject::Create("Other")->AddComponent<Host>();
  other->StartCoroutine(HoldsProbe(alive));
  host->StartCoroutine(HoldsProbe(alive));
  engine.Step(0.1);
  host->SetEnabled(false);
  EXPECT_EQ(alive, 1);
  GameObject::Destroy(other);
  engine.Step(0.1);
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(host->StartCoroutine(HoldsProbe(alive)).valid()) << "a disabled host starts nothing";
}

Routine AwaitsAChild(std::vector<std::string>& log) {
  co_await Child(log, 5);
  log.push_back("parent ran on after the stop");
}

TEST_F(RoutineTest, StoppingAHostDoesNotResumeRoutinesWaitingOnTheStoppedOnes) {
  host->StartCoroutine(AwaitsAChild(log));
  engine.Step(0.1);
  host->StopAllCoroutines();
  engine.RunFrames(10);
  EXPECT_THAT(log, ElementsAre("child begin"));
  EXPECT_EQ(engine.routines().runningCount(), 0u);
}

Routine StopsItself(Host& host, std::vector<std::string>& log, int& alive) {
  Probe probe(alive);
  co_await NextFrame();
  host.StopAllCoroutines();
  log.push_back("still runs to its next wait");
  co_await NextFrame();
  log.push_back("never");
}

TEST_F(RoutineTest, ARoutineThatStopsItsHostEndsAtItsNextWait) {
  int alive = 0;
  host->StartCoroutine(StopsItself(*host, log, alive));
  engine.RunFrames(3);
  EXPECT_THAT(log, ElementsAre("still runs to its next wait"));
  EXPECT_EQ(alive, 0);
}


template <typename Wait>
Routine LogAfter(std::vector<std::string>& log, std::string name, Wait wait) {
  co_await wait;
  log.push_back(name);
}

// Each kind of wait has its own queue; routines that come due in the same frame still resume in
// the order they were started, and a routine started in the slot of a stopped one comes last.
TEST_F(RoutineTest, RoutinesDueInTheSameFrameResumeInTheOrderTheyWereStarted) {
  host->StartCoroutine(LogAfter(log, "game time", WaitForSeconds(0.15)));
  host->StartCoroutine(LogAfter(log, "frames", NextFrame(2)));
  const RoutineHandle stopped = host->StartCoroutine(LogAfter(log, "stopped", NextFrame(2)));
  host->StartCoroutine(LogAfter(log, "condition", WaitUntil([this] { return frame() >= 2; })));
  host->StartCoroutine(LogAfter(log, "real time", WaitForSecondsRealtime(0.15)));
  host->StopCoroutine(stopped);
  host->StartCoroutine(LogAfter(log, "started last", NextFrame(2)));
  engine.Step(0.1);
  EXPECT_TRUE(log.empty());
  engine.Step(0.1);
  EXPECT_THAT(log, ElementsAre("game time", "frames", "condition", "real time", "started last"));
}

Routine DoneAfterFrames(std::vector<std::string>& log, std::string name, int frames) {
  co_await NextFrame(frames);
  log.push_back(name + " done");
}

Routine WokenThenWaitsNoTime(std::vector<std::string>& log, std::string name, const RoutineHandle& awaited) {
  co_await NextFrame();
  co_await awaited;
  log.push_back(name + " woke");
  co_await WaitForSeconds(0);
  log.push_back(name + " again");
}

// A routine woken in the middle of a frame by the end of the routine it waits for is checked
// again in that frame only if the frame has not passed it yet: if it was started later than the
// routine that woke it.
TEST_F(RoutineTest, ARoutineWokenDuringAFrameIsCheckedAgainOnlyIfStartedLaterThanItsWaker) {
  RoutineHandle earlierWaitsFor;
  host->StartCoroutine(WokenThenWaitsNoTime(log, "earlier", earlierWaitsFor));
  earlierWaitsFor = host->StartCoroutine(DoneAfterFrames(log, "first", 2));
  const RoutineHandle laterWaitsFor = host->StartCoroutine(DoneAfterFrames(log, "second", 2));
  host->StartCoroutine(WokenThenWaitsNoTime(log, "later", laterWaitsFor));
  engine.RunFrames(2);
  EXPECT_THAT(log, ElementsAre("first done", "earlier woke", "second done", "later woke", "later again"));
  engine.Step(0.1);
  EXPECT_THAT(log, ElementsAre("first done", "earlier woke", "second done", "later woke", "later again",
                               "earlier again"));
}

Routine StopsAnother(Host& host, const RoutineHandle& victim) {
  co_await NextFrame();
  host.StopCoroutine(victim);
}

Routine StartsAnother(Host& host, std::vector<std::string>& log) {
  co_await NextFrame();
  host.StartCoroutine(Frames(log));
  log.push_back("started");
}

TEST_F(RoutineTest, RoutinesStartedOrStoppedByARoutineDoNotRunAgainInThatFrame) {
  RoutineHandle victim;
  host->StartCoroutine(StopsAnother(*host, victim));
  victim = host->StartCoroutine(LogAfter(log, "victim", NextFrame()));
  host->StartCoroutine(StartsAnother(*host, log));
  engine.Step(0.1);
  EXPECT_THAT(log, ElementsAre("begin", "started")) << "the stopped one is due in the same frame but never runs";
  engine.Step(0.1);
  EXPECT_THAT(log, ElementsAre("begin", "started", "one"));
}

// A stopped routine leaves its place in the time queue behind; the queue drops such places once
// they are the most, without losing the routine still waiting.
TEST_F(RoutineTest, RoutinesStoppedWhileWaitingNeverResumeAndTheOneLeftResumesOnTime) {
  RoutineHandle waiting;
  for (int i = 0; i < 300; ++i) {
    host->StopCoroutine(waiting);
    waiting = host->StartCoroutine(LogAfter(log, "left", WaitForSeconds(10)));
    engine.Step(0.1);
  }
  engine.RunFor(9.5, 0.1);
  EXPECT_TRUE(log.empty());
  engine.RunFor(1.0, 0.1);
  EXPECT_THAT(log, ElementsAre("left"));
}

Routine DestroysItsHost(Host& host, std::vector<std::string>& log) {
  co_await NextFrame();
  GameObject::DestroyImmediate(&host.gameObject());
  log.push_back("ran on after destroying its host");
  co_await NextFrame();
  log.push_back("never");
}

// The host is freed while the routine still runs (nothing else holds it, not even a weak
// reference): ending the routine must not touch it.
TEST_F(RoutineTest, ARoutineThatDestroysItsHostEndsAtItsNextWait) {
  auto* doomed = GameObject::Create("Doomed")->AddComponent<Host>();
  doomed->StartCoroutine(DestroysItsHost(*doomed, log));
  engine.RunFrames(3);
  EXPECT_THAT(log, ElementsAre("ran on after destroying its host"));
  EXPECT_EQ(engine.componentCount(), 1u) << "only the fixture's host is left";
  EXPECT_EQ(engine.routines().runningCount(), 0u);
}

}  // namespace
}  // namespace ashen::engine
