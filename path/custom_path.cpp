/*
 * Turns a list of points into segments and samples them by a ratio of the path's length. A rebuild
 * makes the evaluation points first, then the distances, then the segments, because segments take
 * their count from the former and their lengths from the latter. GetPointAt filters out the cases
 * with nothing to sample, segmentAt turns the ratio into a segment and a local parameter, and
 * evaluate applies the formula of the pathway type. Segments are borrowed from ObjPool and go back
 * to it on each rebuild and reset.
 */
#include "path/custom_path.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "base/log.h"
#include "path/bezier_utilities.h"
#include "path/custom_path_utilities.h"
#include "resource/obj_pool.h"

namespace ashen {

void CustomPath::InitByPoints(const std::vector<glm::vec3>& points, ashen::PathwayType type, int segment) {
  pointList_.assign(points.begin(), points.end());
  pathwayType_ = type;
  segment_ = segment;
  releaseSegments();
  UpdatePathDatas();
}

void CustomPath::UpdatePathDatas() {
  rebuildEvaluationPoints();
  rebuildLengths();
  rebuildSegments();
  reportedNoSegments_ = false;
}

void CustomPath::rebuildEvaluationPoints() {
  evaluationPoints_.clear();
  // Mirrored end points make the spline pass through the first and last given points.
  const bool mirrorEnds = pathwayType_ == ashen::PathwayType::CRSpline && pointList_.size() >= 3;
  // The extra point is the second reflected through the first: points at 0 and 2 give one at -2.
  if (mirrorEnds) evaluationPoints_.push_back(2.0f * pointList_[0] - pointList_[1]);
  evaluationPoints_.insert(evaluationPoints_.end(), pointList_.begin(), pointList_.end());
  if (mirrorEnds) {
    const std::size_t last = pointList_.size() - 1;
    evaluationPoints_.push_back(2.0f * pointList_[last] - pointList_[last - 1]);
  }
}

void CustomPath::rebuildLengths() {
  pointDistances_.clear();
  pathTotalLength_ = 0.0f;
  for (std::size_t i = 0; i < pointList_.size(); ++i) {
    // The last point is paired with itself, which adds 0 and keeps this list as long as the point
    // list.
    const std::size_t next = std::min(i + 1, pointList_.size() - 1);
    pointDistances_.push_back(glm::distance(pointList_[i], pointList_[next]));
    pathTotalLength_ += pointDistances_.back();
  }
}

// With step 2 and 3 points per segment, 5 points give ceil(3 / 2) = 2. 4 points give ceil(2 / 2) =
// 1, plus one more because 3 is not a multiple of 2. Too few points can make the count negative,
// hence the floor of 0.
int CustomPath::segmentCount(int evaluationCount, int step, int pointsPerSegment) const {
  int count = static_cast<int>(std::ceil(static_cast<double>(evaluationCount + 1 - pointsPerSegment) / step));
  // A Bezier path whose points do not fill its last segment gets one more, ending on its last point.
  const bool bezier = pathwayType_ == ashen::PathwayType::Bezier || pathwayType_ == ashen::PathwayType::CubicBezier;
  if (bezier && (evaluationCount - 1) % step != 0) ++count;
  return std::max(count, 0);
}

// Indices past the end land on the last distance, which is 0, so an unfilled last segment gains no
// false length. For a mirrored spline, segment j at step 1 runs between given points j and j + 1,
// so distance j is the right one although the evaluation list is shifted by one.
float CustomPath::stepLength(int firstPoint, int step) const {
  const int last = static_cast<int>(std::min(evaluationPoints_.size(), pointDistances_.size())) - 1;
  float length = 0.0f;
  for (int m = 0; m < step; ++m) length += pointDistances_[static_cast<std::size_t>(std::clamp(firstPoint + m, 0, last))];
  return length;
}

void CustomPath::rebuildSegments() {
  releaseSegments();
  if (pointList_.empty()) return;
  auto& pool = ObjPool::Instance();
  if (pointList_.size() == 1) {
    auto only = pool.pop<CustomSegment>();
    only->SetPathwayType(pathwayType_);
    only->FirstPointPathRatio = 1.0f;
    only->LastPointPathRatio = 1.0f;
    segments_.push_back(std::move(only));
    return;
  }
  // segmentCount divides by the step, so it must not be 0.
  const int step = std::max(CustomPathUtilities::GetSegmentStepNumByType(pathwayType_), 1);
  const int pointsPerSegment = CustomPathUtilities::GetSegmentPointNumByType(pathwayType_);
  if (pointsPerSegment == 0) return;  // an unknown type, logged above
  const int count = segmentCount(static_cast<int>(evaluationPoints_.size()), step, pointsPerSegment);
  // Points that all coincide leave no length to share out: every ratio is 0 rather than NaN.
  const float total = pathTotalLength_ > 0.0f ? pathTotalLength_ : 1.0f;
  float before = 0.0f;
  for (int j = 0; j < count; ++j) {
    auto segment = pool.pop<CustomSegment>();
    segment->SetPathwayType(pathwayType_);
    segment->StartPointIndex = step * j;
    segment->Length = stepLength(step * j, step);
    // Each segment starts at the same running sum its predecessor ended on, so the ratios leave no
    // gaps. Lengths 1 and 3 give 0 to 0.25 and 0.25 to 1.
    segment->FirstPointPathRatio = before / total;
    before += segment->Length;
    segment->LastPointPathRatio = before / total;
    segments_.push_back(std::move(segment));
  }
}

// A segment pointer kept from mSegmentList no longer describes this path after this call.
void CustomPath::releaseSegments() {
  auto& pool = ObjPool::Instance();
  for (auto& segment : segments_) pool.push(std::move(segment));
  segments_.clear();
}

glm::vec3 CustomPath::GetPointAt(float r) const {
  if (pointList_.empty()) {
    Log::Warning("没有有效路点数据，获取不到路线指定比例位置！");
    return glm::vec3(0.0f);
  }
  if (pointList_.size() == 1 || !(pathTotalLength_ > 0.0f)) return pointList_.front();
  if (!IsDefined(pathwayType_)) {
    Log::Error("不支持的路线类型:" + ToString(pathwayType_) + "，获取指定比例路点位置失败！");
    return glm::vec3(0.0f);
  }
  // segmentAt dereferences the segment it finds, so it needs at least one.
  if (segments_.empty()) {
    reportNoSegments();
    return pointList_.front();
  }
  float withinSegment = 0.0f;
  const CustomSegment& segment = segmentAt(r, withinSegment);
  return evaluate(segment, withinSegment);
}

// With lengths 1 and 3, r = 0.5 leaves 2, then 1, then -2: the second segment, at (-2 + 3) / 3 =
// 1/3. A ratio exactly on a joint goes to the start of the next segment, and r = 1 runs through
// the loop to the end of the last.
const CustomSegment& CustomPath::segmentAt(float r, float& withinSegment) const {
  float remaining = BezierUtilities::Clamp01(r) * pathTotalLength_;
  const CustomSegment* found = nullptr;
  for (const auto& segment : segments_) {
    found = segment.get();
    remaining -= segment->Length;
    if (remaining < 0.0f) break;
  }
  // A segment of no length (a repeated point) is passed whole.
  withinSegment = found->Length > 0.0f ? (remaining + found->Length) / found->Length : 1.0f;
  return *found;
}

glm::vec3 CustomPath::evaluate(const CustomSegment& segment, float t) const {
  const std::size_t last = evaluationPoints_.size() - 1;
  // Indices past the end repeat the last point: a quadratic segment starting at index 2 of 4
  // points uses points 2, 3 and 3.
  const auto point = [&](int offset) -> const glm::vec3& {
    return evaluationPoints_[std::min(static_cast<std::size_t>(segment.StartPointIndex + offset), last)];
  };
  switch (pathwayType_) {
    case ashen::PathwayType::Liner: return BezierUtilities::CalculateLinerPoint(point(0), point(1), t);
    case ashen::PathwayType::Bezier: return BezierUtilities::CalculateBezierPoint(point(0), point(1), point(2), t);
    case ashen::PathwayType::CubicBezier:
      return BezierUtilities::CalculateCubicBezierPoint(point(0), point(1), point(2), point(3), t);
    case ashen::PathwayType::CRSpline:
      return BezierUtilities::CalculateCRSplinePoint(point(0), point(1), point(2), point(3), t);
  }
  return glm::vec3(0.0f);
}

// The flag is mutable so that the const GetPointAt can set it; UpdatePathDatas and reset clear it.
void CustomPath::reportNoSegments() const {
  if (reportedNoSegments_) return;
  reportedNoSegments_ = true;
  Log::Warning("路线类型:" + ToString(pathwayType_) + "的路点数量:{0}不足以构成分段，获取指定比例位置时返回第一个路点！",
               static_cast<int>(pointList_.size()));
}

// A result of 0 does not by itself mean failure, since the last point's distance is 0 too. On an
// empty path each index is out of range.
float CustomPath::GetPointDistanceByIndex(int i) const {
  const int count = static_cast<int>(pointDistances_.size());
  if (i < 0 || i >= count) {
    Log::Error("获取顶点索引:{0}到下一个顶点的距离范围不在有效索引范围内:0-{1},获取指定索引顶点到下一个顶点距离失败！", i,
               count - 1);
    return 0.0f;
  }
  return pointDistances_[static_cast<std::size_t>(i)];
}

// Runs on both onCreate and onDispose, so a pooled path holds no segments while idle and starts
// from the defaults.
void CustomPath::reset() {
  pointList_.clear();
  evaluationPoints_.clear();
  pointDistances_.clear();
  releaseSegments();
  pathwayType_ = ashen::PathwayType::Liner;
  segment_ = kDefaultSegment;
  pathTotalLength_ = 0.0f;
  reportedNoSegments_ = false;
}

}  // namespace ashen
