// Keyed curves: the ends held outside the keys, straight and eased pieces, steps, key order.
#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/animation_curve.h"

namespace ashen::engine {
namespace {

struct CurveCase {
  const char* what;
  AnimationCurve curve;
  float time;
  float expected;
};

TEST(AnimationCurveTest, EvaluatesLikeHermitePiecesHeldAtTheEnds) {
  constexpr float kStep = std::numeric_limits<float>::infinity();
  const CurveCase cases[] = {
      {"no keys", AnimationCurve(), 0.5f, 0.0f},
      {"before the first key", AnimationCurve::Linear(0, 1, 1, 0), -2.0f, 1.0f},
      {"after the last key", AnimationCurve::Linear(0, 1, 1, 0), 3.0f, 0.0f},
      {"on a straight line", AnimationCurve::Linear(0, 1, 1, 0), 0.25f, 0.75f},
      {"on a line over a longer span", AnimationCurve::Linear(2, 0, 6, 8), 3.0f, 2.0f},
      // Flat tangents: 3s^2 - 2s^3 of the way, 0.15625 at s = 0.25.
      {"eased, a quarter in", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
      {"eased, half way", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
      {"constant", AnimationCurve::Constant(0, 1, 0.3f), 0.7f, 0.3f},
      {"on a key", AnimationCurve({{0, 0, 0, 0}, {0.5f, 4, 0, 0}, {1, 0, 0, 0}}), 0.5f, 4.0f},
      {"a step holds the earlier value", AnimationCurve({{0, 2, 0, kStep}, {1, 5, 0, 0}}), 0.9f, 2.0f},
      {"keys given out of order", AnimationCurve({{1, 0, -1, -1}, {0, 1, -1, -1}}), 0.25f, 0.75f},
  };
  for (const CurveCase& c : cases) {
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.what;
  }
}

TEST(AnimationCurveTest, AddKeyKeepsTimeOrderAndReplacesAKeyAtTheSameTime) {
  AnimationCurve curve;
  curve.AddKey({1, 1, 0, 0});
  curve.AddKey({0, 0, 0, 0});
  curve.AddKey({1, 3, 0, 0});
  ASSERT_EQ(curve.length(), 2);
  EXPECT_EQ(curve.keys()[0].time, 0.0f);
  EXPECT_EQ(curve.keys()[1].value, 3.0f);
}

}  // namespace
}  // namespace ashen::engine
