// CustomPath: a list of points turned into a path that is sampled by a ratio of its length.
// Ratios go by the straight-line lengths between the given points, not by the arc length of the
// curve, so the speed along a curved segment is not uniform. Pooled through ObjPool, with its
// segments.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "path/custom_segment.h"
#include "path/path_enums.h"
#include "platform/lua/class_info.h"
#include "resource/i_recycle.h"

namespace ashen {

class CustomPath final : public IRecycle {
 public:
  static constexpr int kDefaultSegment = 15;

  CustomPath() = default;

  void InitByPoints(const std::vector<glm::vec3>& points, ashen::PathwayType type, int segment);
  // Rebuilds the evaluation points, the lengths and the segments, in that order.
  void UpdatePathDatas();

  // The point at length ratio r (clamped to [0, 1]). A path of one point, of points that all
  // coincide, or too short for its type to make a segment gives its first point.
  glm::vec3 GetPointAt(float r) const;
  // The distance from point i to the next; the last point's is 0.
  float GetPointDistanceByIndex(int i) const;

  float PathTotalLength() const { return pathTotalLength_; }
  ashen::PathwayType pathwayType() const { return pathwayType_; }
  // Kept for the caller; no computation reads it.
  int Segment() const { return segment_; }
  void SetSegment(int segment) { segment_ = segment; }

  const std::vector<glm::vec3>& mPointList() const { return pointList_; }
  // The points evaluated: the given points, with one extra at each end for a CRSpline.
  const std::vector<glm::vec3>& mCaculatePathPointList() const { return evaluationPoints_; }
  const std::vector<float>& mPointDistanceList() const { return pointDistances_; }
  const std::vector<std::shared_ptr<CustomSegment>>& mSegmentList() const { return segments_; }

  void onCreate() override { reset(); }
  void onDispose() override { reset(); }

 private:
  void reset();
  void rebuildEvaluationPoints();
  void rebuildLengths();
  void rebuildSegments();
  void releaseSegments();
  int segmentCount(int evaluationCount, int step, int pointsPerSegment) const;
  float stepLength(int firstPoint, int step) const;
  // The segment that length ratio r falls in, and the ratio within it.
  const CustomSegment& segmentAt(float r, float& withinSegment) const;
  glm::vec3 evaluate(const CustomSegment& segment, float t) const;
  // Warns once per build that the path has points but no segment to sample.
  void reportNoSegments() const;

  std::vector<glm::vec3> pointList_;
  std::vector<glm::vec3> evaluationPoints_;
  std::vector<float> pointDistances_;
  std::vector<std::shared_ptr<CustomSegment>> segments_;
  ashen::PathwayType pathwayType_ = ashen::PathwayType::Liner;
  int segment_ = kDefaultSegment;
  float pathTotalLength_ = 0.0f;
  mutable bool reportedNoSegments_ = false;
};

// The Lua surface (custom_path_lua.cpp).
const lua::ClassInfo& LuaClassOf(const CustomPath*);

}  // namespace ashen
