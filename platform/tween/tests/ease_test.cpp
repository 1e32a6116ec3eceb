// Ease curves: values at points worked out by hand from each curve's closed form, and the ends.
#include <gtest/gtest.h>

#include <string>

#include "platform/tween/ease.h"

namespace ashen::tween {
namespace {

struct EasePoint {
  Ease ease;
  double t;
  double expected;
  std::string name;
};

class EaseAt : public ::testing::TestWithParam<EasePoint> {};

TEST_P(EaseAt, GivesTheHandComputedValue) {
  EXPECT_NEAR(EaseValue(GetParam().ease, GetParam().t), GetParam().expected, 1e-6);
}

// Back pulls back by s = 1.70158: in(t) = t^2 ((s + 1) t - s). Elastic rings with period 0.3:
// in(t) = -2^(10 (t - 1)) sin((t - 1.075) 2 pi / 0.3). Bounce: out(t) = 7.5625 t^2 below 1/2.75,
// then parabolas lifted by 0.75, 0.9375 and 0.984375. Out and in-out mirror the in curve.
INSTANTIATE_TEST_SUITE_P(
    Ease, EaseAt,
    ::testing::Values(EasePoint{Ease::Linear, 0.3, 0.3, "Linear"},
                      EasePoint{Ease::InQuad, 0.5, 0.25, "InQuad"},
                      EasePoint{Ease::OutQuad, 0.5, 0.75, "OutQuad"},
                      EasePoint{Ease::InOutQuad, 0.25, 0.125, "InOutQuadFirstHalf"},
                      EasePoint{Ease::InOutQuad, 0.75, 0.875, "InOutQuadSecondHalf"},
                      EasePoint{Ease::InCubic, 0.5, 0.125, "InCubic"},
                      EasePoint{Ease::OutCubic, 0.5, 0.875, "OutCubic"},
                      EasePoint{Ease::InOutCubic, 0.25, 0.0625, "InOutCubic"},
                      EasePoint{Ease::InSine, 0.5, 0.29289321881, "InSine"},
                      EasePoint{Ease::OutSine, 0.5, 0.70710678118, "OutSine"},
                      EasePoint{Ease::InOutSine, 0.25, 0.14644660940, "InOutSine"},
                      EasePoint{Ease::InExpo, 0.5, 0.03125, "InExpo"},
                      EasePoint{Ease::OutExpo, 0.5, 0.96875, "OutExpo"},
                      EasePoint{Ease::InOutExpo, 0.25, 0.015625, "InOutExpo"},
                      EasePoint{Ease::InBack, 0.5, -0.0876975, "InBackPullsBack"},
                      EasePoint{Ease::OutBack, 0.5, 1.0876975, "OutBackOvershoots"},
                      EasePoint{Ease::InOutBack, 0.25, -0.04384875, "InOutBack"},
                      EasePoint{Ease::InElastic, 0.5, -0.015625, "InElastic"},
                      EasePoint{Ease::OutElastic, 0.5, 1.015625, "OutElastic"},
                      EasePoint{Ease::InOutElastic, 0.75, 1.0078125, "InOutElastic"},
                      EasePoint{Ease::OutBounce, 0.2, 0.3025, "OutBounceFirstDrop"},
                      EasePoint{Ease::OutBounce, 0.5, 0.765625, "OutBounceSecondArc"},
                      EasePoint{Ease::OutBounce, 0.8, 0.94, "OutBounceThirdArc"},
                      EasePoint{Ease::OutBounce, 0.95, 0.98453125, "OutBounceLastArc"},
                      EasePoint{Ease::InBounce, 0.5, 0.234375, "InBounce"},
                      EasePoint{Ease::InOutBounce, 0.25, 0.1171875, "InOutBounce"}),
    [](const auto& test) { return test.param.name; });

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneAndHoldsBeyond) {
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto ease = static_cast<Ease>(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(EaseValue(ease, 0), 0);
    EXPECT_EQ(EaseValue(ease, 1), 1);
    EXPECT_EQ(EaseValue(ease, -0.5), 0);
    EXPECT_EQ(EaseValue(ease, 1.5), 1);
  }
}

TEST(Ease, InOutCurvesPassThroughTheMiddle) {
  for (const Ease ease : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutSine, Ease::InOutExpo, Ease::InOutBack,
                          Ease::InOutElastic, Ease::InOutBounce}) {
    EXPECT_NEAR(EaseValue(ease, 0.5), 0.5, 1e-9) << static_cast<int>(ease);
  }
}

}  // namespace
}  // namespace ashen::tween
