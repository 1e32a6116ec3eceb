// Sequences: placement on the time line, tweens of one value chained, loops that start over or
// come back, calls on the time line, kill, and placements that are refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/tween/tweens.h"
#include "tests/support/log_capture.h"

namespace ashen::tween {
namespace {

using ::testing::ElementsAre;

constexpr double kFrame = 0.125;

class SequenceTest : public ::testing::Test {
 protected:
  static Tween& Linear(float* value, float end, double duration) {
    return To<float>([value] { return *value; }, [value](const float& v) { *value = v; }, end, duration)
        .SetEase(Ease::Linear);
  }
  void RunFor(double seconds) { engine.RunFor(seconds, kFrame); }

  testing::LogCapture logs;
  engine::Engine engine;
  float x = 0;
  float y = 0;
  std::vector<std::string> calls;
};

TEST_F(SequenceTest, PlacesTweensOnOneTimeLineAndChainsTweensOfOneValue) {
  Sequence& sequence = NewSequence();
  sequence.Append(Linear(&x, 10, 1))
      .Append(Linear(&x, 20, 1))     // 1 to 2, from where the first ends
      .Join(Linear(&y, 4, 0.5))      // 1 to 1.5
      .AppendInterval(0.5)           // to 2.5
      .AppendCallback([this] { calls.push_back("end at " + std::to_string(x)); })
      .Insert(0.25, Linear(&y, -1, 0.25).SetDelay(0.25));  // 0.5 to 0.75
  EXPECT_DOUBLE_EQ(sequence.Duration(), 2.5);
  EXPECT_EQ(Tweens().ActiveCount(), 1u) << "placed tweens belong to the sequence";

  RunFor(0.625);
  EXPECT_FLOAT_EQ(x, 6.25);
  EXPECT_FLOAT_EQ(y, -0.5);
  RunFor(0.875);  // 1.5
  EXPECT_FLOAT_EQ(x, 15);
  EXPECT_FLOAT_EQ(y, 4) << "read -1 when reached, at 1";
  RunFor(1);
  EXPECT_FLOAT_EQ(x, 20);
  EXPECT_THAT(calls, ElementsAre("end at 20.000000"));
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

struct SequenceLoopCase {
  std::string name;
  LoopType type;
  std::vector<std::pair<double, float>> valuesAt;
  std::vector<std::string> calls;
};

class SequenceLoops : public SequenceTest, public ::testing::WithParamInterface<SequenceLoopCase> {};

// Two loops of: x 0 to 10 over a second, then 10 to 20 over the next, with calls at 0 and 1.
TEST_P(SequenceLoops, StartOverOrComeBack) {
  NewSequence()
      .InsertCallback(0, [this] { calls.push_back("start"); })
      .Append(Linear(&x, 10, 1))
      .AppendCallback([this] { calls.push_back("middle"); })
      .Append(Linear(&x, 20, 1))
      .SetLoops(2, GetParam().type);
  double now = 0;
  for (const auto& [at, expected] : GetParam().valuesAt) {
    RunFor(at - now);
    now = at;
    EXPECT_FLOAT_EQ(x, expected) << "at " << at;
  }
  EXPECT_EQ(calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Sequence, SequenceLoops,
    ::testing::Values(SequenceLoopCase{"Restart",
                                       LoopType::Restart,
                                       {{1.5, 15}, {2.25, 2.5}, {3.5, 15}, {4, 20}},
                                       {"start", "middle", "start", "middle"}},
                      SequenceLoopCase{"Yoyo", LoopType::Yoyo, {{1.5, 15}, {2.5, 15}, {3.5, 5}, {4, 0}},
                                       {"start", "middle"}},
                      SequenceLoopCase{"IncrementalRunsAsRestart",
                                       LoopType::Incremental,
                                       {{2.25, 2.5}, {4, 20}},
                                       {"start", "middle", "start", "middle"}}),
    [](const auto& test) { return test.param.name; });

TEST_F(SequenceTest, KillingASequenceKillsWhatItHoldsAndPlacedTweensIgnoreTheirOwnKill) {
  Tween& placed = Linear(&x, 10, 1);
  placed.OnKill([this] { calls.push_back("placed killed"); });
  Sequence& sequence = NewSequence().Append(placed);
  sequence.OnKill([this] { calls.push_back("sequence killed"); });
  RunFor(0.5);
  placed.Kill(true);
  RunFor(0.25);
  EXPECT_FLOAT_EQ(x, 7.5) << "the placed tween runs on";
  EXPECT_TRUE(calls.empty());
  sequence.Kill();
  RunFor(0.5);
  EXPECT_FLOAT_EQ(x, 7.5);
  EXPECT_THAT(calls, ElementsAre("placed killed", "sequence killed"));
}

TEST_F(SequenceTest, RefusesTweensThatStartedOrArePlacedAlready) {
  Tween& running = Linear(&x, 10, 1);
  RunFor(kFrame);
  Tween& waiting = Linear(&y, 10, 1);
  Sequence& first = NewSequence().Append(waiting);
  Sequence& second = NewSequence().Append(running).Append(waiting);
  EXPECT_DOUBLE_EQ(first.Duration(), 1);
  EXPECT_DOUBLE_EQ(second.Duration(), 0);
  EXPECT_EQ(logs.count("tween not placed in the sequence"), 2u);
  RunFor(kFrame);
  first.Append(Linear(&y, 0, 1));
  EXPECT_DOUBLE_EQ(first.Duration(), 1) << "a started sequence takes no more";
  EXPECT_EQ(logs.count("tween not placed in the sequence"), 3u);
}

TEST_F(SequenceTest, APlacedTweenWhoseOwnerIsDestroyedStopsAndTheRestRunsOn) {
  auto object = engine::GameObject::Create("Mover");
  NewSequence()
      .Append(LocalMove(object->transform(), {5, 0, 0}, 1).SetEase(Ease::Linear))
      .Join(Linear(&x, 10, 1));
  RunFor(0.25);
  engine::GameObject::Destroy(object.get());
  object.reset();
  RunFor(0.75);
  EXPECT_FLOAT_EQ(x, 10);
  EXPECT_EQ(Tweens().ActiveCount(), 0u);
}

}  // namespace
}  // namespace ashen::tween
