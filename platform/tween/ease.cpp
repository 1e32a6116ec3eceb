// The ease curves as closed forms of t. Each family is written once as its "in" curve; "out" and
// "in-out" are derived from it (bounce is defined by its "out" curve). The curves are only asked
// for 0 < t < 1: EaseValue answers the ends itself, so each lands exactly on 0 and 1.
#include "platform/tween/ease.h"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <numbers>

namespace ashen::tween {
namespace {

using std::numbers::pi;

// How far back curves pull back before they go forward.
constexpr double kBackOvershoot = 1.70158;
// Elastic curves ring with a period of 0.3 of the tween.
constexpr double kElasticPeriod = 0.3;

double InQuad(double t) { return t * t; }
double InCubic(double t) { return t * t * t; }
double InSine(double t) { return 1 - std::cos(t * pi / 2); }
double InExpo(double t) { return std::exp2(10 * (t - 1)); }
double InBack(double t) { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }

double InElastic(double t) {
  const double shift = kElasticPeriod / 4;
  return -std::exp2(10 * (t - 1)) * std::sin((t - 1 - shift) * 2 * pi / kElasticPeriod);
}

double OutBounce(double t) {
  constexpr double kScale = 7.5625;
  constexpr double kStretch = 2.75;
  if (t < 1 / kStretch) return kScale * t * t;
  if (t < 2 / kStretch) {
    t -= 1.5 / kStretch;
    return kScale * t * t + 0.75;
  }
  if (t < 2.5 / kStretch) {
    t -= 2.25 / kStretch;
    return kScale * t * t + 0.9375;
  }
  t -= 2.625 / kStretch;
  return kScale * t * t + 0.984375;
}
double InBounce(double t) { return 1 - OutBounce(1 - t); }

// The mirror of an "in" curve: fast first, slow at the end.
template <double (*In)(double)>
double Out(double t) {
  return 1 - In(1 - t);
}
// The "in" curve over the first half and its mirror over the second.
template <double (*In)(double)>
double InOut(double t) {
  return t < 0.5 ? In(2 * t) / 2 : 1 - In(2 - 2 * t) / 2;
}

double Linear(double t) { return t; }

// Indexed by Ease.
constexpr double (*kCurves[])(double) = {
    Linear,
    InQuad, Out<InQuad>, InOut<InQuad>,
    InCubic, Out<InCubic>, InOut<InCubic>,
    InSine, Out<InSine>, InOut<InSine>,
    InExpo, Out<InExpo>, InOut<InExpo>,
    InBack, Out<InBack>, InOut<InBack>,
    InElastic, Out<InElastic>, InOut<InElastic>,
    InBounce, OutBounce, InOut<InBounce>,
};
static_assert(std::size(kCurves) == static_cast<std::size_t>(Ease::InOutBounce) + 1);

}  // namespace

double EaseValue(Ease ease, double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return kCurves[static_cast<std::size_t>(ease)](t);
}

}  // namespace ashen::tween
