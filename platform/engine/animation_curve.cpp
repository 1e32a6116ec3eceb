// Evaluation of keyed curves: binary search for the piece, then the Hermite basis on it.
#include "platform/engine/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace ashen::engine {
namespace {

bool EarlierThan(const Keyframe& key, float time) { return key.time < time; }

float Hermite(const Keyframe& from, const Keyframe& to, float time) {
  const float span = to.time - from.time;
  // Evaluate passes keys with from.time < time < to.time; this guard keeps the division below from
  // ever seeing a zero span.
  if (span <= 0) return to.value;
  // Tangents are per unit of time but the basis runs on s from 0 to 1, so they are scaled by the
  // span. Keys (0, 0) and (2, 10) with slope 5 give leave = arrive = 10, and at time 1 the sum is
  // 1.25 + 5 - 1.25 = 5.
  const float leave = from.outTangent * span;
  const float arrive = to.inTangent * span;
  // An infinite tangent would turn the sum below into infinity or NaN.
  if (!std::isfinite(leave) || !std::isfinite(arrive)) return from.value;
  const float s = (time - from.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * from.value + (s3 - 2 * s2 + s) * leave + (-2 * s3 + 3 * s2) * to.value +
         (s3 - s2) * arrive;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // Stable, so keys sharing a time keep their given order: between the end keys, Evaluate returns
  // the first one's value at that time and leaves from the last one just after it.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  const float slope = timeEnd == timeStart ? 0 : (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve({{timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return AnimationCurve({{timeStart, value, 0, 0}, {timeEnd, value, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  // NaN must stop here: it compares false with every key, so the search would return begin() and
  // next - 1 would lie before the first key.
  if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  const auto next = std::lower_bound(keys_.begin(), keys_.end(), time, EarlierThan);
  if (next->time == time) return next->value;
  return Hermite(*(next - 1), *next, time);
}

void AnimationCurve::AddKey(const Keyframe& key) {
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time, EarlierThan);
  if (at != keys_.end() && at->time == key.time) {
    *at = key;
  } else {
    keys_.insert(at, key);
  }
}

}  // namespace ashen::engine
