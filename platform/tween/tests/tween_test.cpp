// Tweens on the engine clock: values over time, delay, loops, relative ends, callbacks, kill
// and completion, owners destroyed, pause, time modes and where the pass sits in a frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/tween/tweens.h"
#include "tests/support/log_capture.h"

namespace ashen::tween {
namespace {

using ::testing::ElementsAre;

// Frames of an eighth of a second add up exactly.
constexpr double kFrame = 0.125;

class TweenTest : public ::testing::Test {
 protected:
  Tween& TweenValue(float end, double duration) {
    return To<float>([this] { return value; }, [this](const float& v) { value = v; }, end, duration);
  }
  void RunFor(double seconds) { engine.RunFor(seconds, kFrame); }
  // Records the callbacks of `tween` into `events`.
  void Record(Tween& tween) {
    tween.OnUpdate([this] { events.push_back("update"); })
        .OnComplete([this] { events.push_back("complete " + std::to_string(value)); })
        .OnKill([this] { events.push_back("kill " + std::to_string(value)); });
  }

  testing::LogCapture logs;
  engine::Engine engine;
  float value = 0;
  std::vector<std::string> events;
};

TEST_F(TweenTest, MovesItsValueOverItsDurationThenCompletesAndIsDropped) {
  Tween& tween = TweenValue(10, 1).SetEase(Ease::Linear);
  const std::weak_ptr<Tween> handle = tween.weak_from_this();
  RunFor(0.5);
  EXPECT_FLOAT_EQ(value, 5);
  EXPECT_TRUE(handle.lock()->IsPlaying());
  RunFor(0.5);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_TRUE(handle.expired()) << "a completed tween is killed and let go";
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, ReadsItsStartValueWhenTheDelayEnds) {
  TweenValue(10, 1).SetEase(Ease::Linear).SetDelay(0.5);
  RunFor(0.25);
  value = 4;  // changed while the tween waits
  RunFor(0.25);
  EXPECT_FLOAT_EQ(value, 4);
  RunFor(0.5);
  EXPECT_FLOAT_EQ(value, 7) << "half way from 4 to 10";
}

TEST_F(TweenTest, ARelativeEndIsAChangeFromTheStart) {
  value = 3;
  TweenValue(4, 1).SetEase(Ease::Linear).SetRelative();
  RunFor(0.5);
  EXPECT_FLOAT_EQ(value, 5);
  RunFor(0.5);
  EXPECT_FLOAT_EQ(value, 7);
}

struct LoopCase {
  std::string name;
  LoopType type;
  int loops;
  std::vector<std::pair<double, float>> valuesAt;  // seconds from the start, value
  bool completed;                                    // by the last time
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, RunAsTheirTypeSays) {
  bool completed = false;
  TweenValue(10, 1).SetEase(Ease::Linear).SetLoops(GetParam().loops, GetParam().type).OnComplete([&] {
    completed = true;
  });
  double now = 0;
  for (const auto& [at, expected] : GetParam().valuesAt) {
    RunFor(at - now);
    now = at;
    EXPECT_FLOAT_EQ(value, expected) << "at " << at;
  }
  EXPECT_EQ(completed, GetParam().completed);
}

INSTANTIATE_TEST_SUITE_P(
    Tween, TweenLoops,
    ::testing::Values(
        LoopCase{"Restart", LoopType::Restart, 3, {{0.5, 5}, {1.25, 2.5}, {2.75, 7.5}, {3, 10}, {4, 10}}, true},
        LoopCase{"YoyoComesBack", LoopType::Yoyo, 2, {{0.5, 5}, {1.25, 7.5}, {1.75, 2.5}, {2, 0}}, true},
        LoopCase{"YoyoOddEndsAtTheEnd", LoopType::Yoyo, 3, {{1.5, 5}, {2.5, 5}, {3, 10}}, true},
        LoopCase{"IncrementalAddsUp", LoopType::Incremental, 3, {{0.5, 5}, {1.5, 15}, {2.5, 25}, {3, 30}}, true},
        LoopCase{"InfiniteNeverCompletes", LoopType::Restart, Tween::kInfiniteLoops, {{10.5, 5}, {20, 0}}, false},
        LoopCase{"InfiniteIncremental", LoopType::Incremental, Tween::kInfiniteLoops, {{10.5, 105}}, false}),
    [](const auto& test) { return test.param.name; });

struct KillCase {
  std::string name;
  bool complete;
  float valueAfter;
  std::vector<std::string> events;  // after the half-way updates
};

class TweenKill : public TweenTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(TweenKill, StopsWhereItIsOrAtTheEndAndCallsOnKillOnce) {
  Tween& tween = TweenValue(10, 1).SetEase(Ease::Linear);
  Record(tween);
  RunFor(0.5);
  events.clear();
  tween.Kill(GetParam().complete);
  tween.Kill(GetParam().complete);
  RunFor(1);
  EXPECT_FLOAT_EQ(value, GetParam().valueAfter);
  EXPECT_EQ(events, GetParam().events);
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Tween, TweenKill,
    ::testing::Values(KillCase{"WithoutCompleting", false, 5, {"kill 5.000000"}},
                      KillCase{"Completing", true, 10, {"update", "complete 10.000000", "kill 10.000000"}}),
    [](const auto& test) { return test.param.name; });

TEST_F(TweenTest, CompletingAnInfiniteTweenEndsItsCurrentLoop) {
  Tween& tween = TweenValue(10, 1).SetEase(Ease::Linear).SetLoops(Tween::kInfiniteLoops, LoopType::Incremental);
  Record(tween);
  RunFor(1.5);
  events.clear();
  tween.Complete();
  EXPECT_FLOAT_EQ(value, 20);
  EXPECT_THAT(events, ElementsAre("update", "complete 20.000000", "kill 20.000000"));
}

TEST_F(TweenTest, KillAllAndKillTweensOfReachOnlyWhatTheyName) {
  auto owner = engine::GameObject::Create("Owner");
  float other = 0;
  TweenValue(10, 1).SetTarget(owner->weak_from_this());
  To<float>([&] { return other; }, [&](const float& v) { other = v; }, 10, 1);
  EXPECT_EQ(KillTweensOf(owner.get(), true), 1u);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_EQ(Tweens().ActiveCount(), 1u);
  EXPECT_EQ(Tweens().KillAll(), 1u);
  RunFor(1);
  EXPECT_FLOAT_EQ(other, 0);
  EXPECT_EQ(Tweens().KillAll(), 0u);
}

// A component that carries a value, as a camera carries its lens or a renderer its material.
class Carrier : public engine::Component {
 public:
  float size = 5;
};

TEST_F(TweenTest, ATweenOwnedByWhatIsDestroyedIsKilledAndNeverWritesAgain) {
  auto object = engine::GameObject::Create("Camera");
  auto* carrier = object->AddComponent<Carrier>();
  To<float>([carrier] { return carrier->size; }, [carrier](const float& v) { carrier->size = v; }, 1, 1)
      .SetTarget(carrier->weak())
      .OnKill([this] { events.push_back("size killed"); });
  LocalMove(object->transform(), {4, 0, 0}, 1).OnKill([this] { events.push_back("move killed"); });
  TweenValue(10, 1).SetDelay(5).SetTarget(object->weak_from_this()).OnKill([this] {
    events.push_back("delayed killed");
  });
  To<float>([carrier] { return carrier->size; }, [carrier](const float& v) { carrier->size = v; }, 1, 1)
      .SetTarget(carrier->weak())
      .OnKill([this] { events.push_back("paused killed"); })
      .Pause();
  RunFor(0.25);
  engine::GameObject::Destroy(object.get());
  object.reset();
  // Freed at the end of that frame; a write after it would be a use after free.
  RunFor(0.5);
  EXPECT_THAT(events, ElementsAre("size killed", "move killed", "delayed killed", "paused killed"));
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
  EXPECT_FLOAT_EQ(value, 0);
}

TEST_F(TweenTest, PausedTweensHoldUntilPlayed) {
  Tween& tween = TweenValue(10, 1).SetEase(Ease::Linear);
  RunFor(0.5);
  tween.Pause();
  RunFor(2);
  EXPECT_FLOAT_EQ(value, 5);
  EXPECT_FALSE(tween.IsPlaying());
  tween.Play();
  RunFor(0.25);
  EXPECT_FLOAT_EQ(value, 7.5);
}

TEST_F(TweenTest, IndependentTweensRunOnRealTimeWhileGameTimeIsFrozen) {
  float independent = 0;
  TweenValue(10, 1).SetEase(Ease::Linear);
  To<float>([&] { return independent; }, [&](const float& v) { independent = v; }, 10, 1)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  engine.time().SetTimeScale(0);
  RunFor(0.5);
  EXPECT_FLOAT_EQ(value, 0);
  EXPECT_FLOAT_EQ(independent, 5);
}

TEST_F(TweenTest, TheSwitchedOffManagerMovesNothing) {
  TweenValue(10, 1).SetEase(Ease::Linear);
  Tweens().SetEnabled(false);
  RunFor(0.5);
  EXPECT_FLOAT_EQ(value, 0);
  Tweens().SetEnabled(true);
  RunFor(0.5);
  EXPECT_FLOAT_EQ(value, 5);
}

TEST_F(TweenTest, ACallbackThatThrowsIsLoggedAndTheTweenGoesOn) {
  TweenValue(10, 0.25).SetEase(Ease::Linear).OnUpdate([] { throw std::runtime_error("bad handler"); });
  RunFor(0.5);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_EQ(logs.count("Exception: bad handler"), 2u);
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, ACallbackKillingItsTweenStopsItThere) {
  Tween& tween = TweenValue(10, 0.25).SetEase(Ease::Linear);
  Record(tween);
  tween.OnUpdate([&] { tween.Kill(); });
  RunFor(0.5);
  EXPECT_FLOAT_EQ(value, 5);
  EXPECT_THAT(events, ElementsAre("kill 5.000000"));
}

// Update sees last frame's value; LateUpdate, after the tween pass, sees this frame's.
class ValueWatcher : public engine::Component {
 public:
  ValueWatcher(const float* value, std::vector<std::string>* seen) : value_(value), seen_(seen) {}

 protected:
  void Update() override { seen_->push_back("update " + std::to_string(*value_)); }
  void LateUpdate() override { seen_->push_back("late " + std::to_string(*value_)); }

 private:
  const float* value_;
  std::vector<std::string>* seen_;
};

TEST_F(TweenTest, AdvancesOncePerFrameBetweenUpdateAndLateUpdate) {
  engine::GameObject::Create("Watcher")->AddComponent<ValueWatcher>(&value, &events);
  TweenValue(10, 1).SetEase(Ease::Linear);
  engine.RunFrames(2, kFrame);
  EXPECT_THAT(events, ElementsAre("update 0.000000", "late 1.250000", "update 1.250000", "late 2.500000"));
}

TEST_F(TweenTest, RotationsTurnAlongTheShortestArc) {
  const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  auto turner = engine::GameObject::Create("Turner");
  // Three quarters the other way round is the same end: the shortest arc is a quarter turn.
  LocalRotate(turner->transform(), glm::angleAxis(glm::radians(-270.0f), glm::vec3(0, 1, 0)), 1)
      .SetEase(Ease::Linear);
  // Relative and incremental: a quarter turn more on each loop.
  auto spinner = engine::GameObject::Create("Spinner");
  LocalRotate(spinner->transform(), quarterTurn, 1).SetRelative().SetLoops(2, LoopType::Incremental);
  RunFor(0.5);
  const glm::quat halfWay = turner->transform().localRotation;
  EXPECT_NEAR(glm::degrees(glm::angle(halfWay)), 45, 1e-3);
  EXPECT_NEAR(glm::dot(glm::axis(halfWay), glm::vec3(0, 1, 0)), 1, 1e-5);
  RunFor(1.5);
  const glm::vec3 forward = spinner->transform().localRotation * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.z, -1, 1e-5) << "two quarter turns";
}

TEST_F(TweenTest, FadeChangesOnlyTheAlphaAndKeepsColourChangesMadeMeanwhile) {
  glm::vec4 colour{1, 0, 0, 1};
  Fade([&] { return colour; }, [&](const glm::vec4& c) { colour = c; }, 0, 1).SetEase(Ease::Linear);
  RunFor(0.5);
  colour.g = 0.5f;
  RunFor(0.25);
  EXPECT_EQ(colour, glm::vec4(1, 0.5f, 0, 0.25f));
}

TEST_F(TweenTest, PlacementsMoveInWorldOrLocalSpaceAndScale) {
  auto parent = engine::GameObject::Create("Parent");
  parent->transform().localPosition = {10, 0, 0};
  auto child = engine::GameObject::Create("Child", parent.get());
  Move(child->transform(), {12, 0, 0}, 1).SetEase(Ease::Linear);
  Scale(child->transform(), {3, 3, 3}, 1).SetEase(Ease::Linear);
  RunFor(1);
  EXPECT_FLOAT_EQ(child->transform().localPosition.x, 2);
  EXPECT_FLOAT_EQ(child->transform().localScale.y, 3);
  LocalMove(child->transform(), {0, 4, 0}, 0.5).SetEase(Ease::Linear);
  RunFor(0.25);
  EXPECT_FLOAT_EQ(child->transform().localPosition.y, 2);
}

}  // namespace
}  // namespace ashen::tween
