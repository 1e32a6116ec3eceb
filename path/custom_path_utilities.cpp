/*
 * Answers fixed questions about path types and hands out tweener identities. Both segment queries
 * go through one switch, ShapeOf, and turn its null into a logged error and 0, while the default
 * point type falls back to Normal without logging. The maps are built on first use and then shared
 * by reference. The identity counter is the only state here that changes.
 */
#include "path/custom_path_utilities.h"

#include <limits>

#include "base/log.h"

namespace ashen {
namespace {

// `step` is the distance between the starts of neighbouring segments and `points` is how many each
// one reads, so they overlap by points - step. Bezier segments start at 0, 2, 4 and share one end
// point (0-2, 2-4); CRSpline windows share three (0-3, 1-4).
struct SegmentShape {
  int step;
  int points;
};

// Null for a value that names no type.
const SegmentShape* ShapeOf(PathwayType type) {
  // Static, because the function returns the address of one of these.
  static constexpr SegmentShape kLiner{1, 2};
  static constexpr SegmentShape kBezier{2, 3};
  static constexpr SegmentShape kCubicBezier{3, 4};
  static constexpr SegmentShape kCRSpline{1, 4};
  switch (type) {
    case PathwayType::Liner: return &kLiner;
    case PathwayType::Bezier: return &kBezier;
    case PathwayType::CubicBezier: return &kCubicBezier;
    case PathwayType::CRSpline: return &kCRSpline;
  }
  return nullptr;
}

}  // namespace

std::int32_t CustomPathUtilities::TakeTweenerUID() {
  // The limit is tested before adding, since signed overflow is undefined. The first call gives 1;
  // 0 stays free for a PathTweener that has been reset.
  NextTweenerUID = NextTweenerUID == std::numeric_limits<std::int32_t>::max() ? 1 : NextTweenerUID + 1;
  return NextTweenerUID;
}

int CustomPathUtilities::GetSegmentStepNumByType(PathwayType type) {
  if (const SegmentShape* shape = ShapeOf(type)) return shape->step;
  Log::Error("不支持的路线类型:" + ToString(type) + "，获取路线分段步长失败！");
  return 0;
}

int CustomPathUtilities::GetSegmentPointNumByType(PathwayType type) {
  if (const SegmentShape* shape = ShapeOf(type)) return shape->points;
  Log::Error("不支持的路线类型:{0}，获取路线分段顶点数量失败", ToString(type));
  return 0;
}

const std::map<CustomPathPointType, std::string>& CustomPathUtilities::mPathTypeDrawIconMap() {
  // Normal has no entry, so a lookup must allow for a missing icon.
  static const std::map<CustomPathPointType, std::string> kIcons{
      {CustomPathPointType::CarRacingNormal, "PathPoint/Car.png"},
      {CustomPathPointType::CarRacingAuto, "PathPoint/CarAuto.png"},
  };
  return kIcons;
}

const std::map<CustomPathType, CustomPathPointType>& CustomPathUtilities::mDefaultPathPointTypeMap() {
  static const std::map<CustomPathType, CustomPathPointType> kDefaults{
      {CustomPathType::Normal, CustomPathPointType::Normal},
      {CustomPathType::CarRacing, CustomPathPointType::CarRacingNormal},
  };
  return kDefaults;
}

CustomPathPointType CustomPathUtilities::GetDefaultPathPointTypeByPathType(CustomPathType type) {
  const auto& defaults = mDefaultPathPointTypeMap();
  const auto found = defaults.find(type);
  return found == defaults.end() ? CustomPathPointType::Normal : found->second;
}

}  // namespace ashen
