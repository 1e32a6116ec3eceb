// CustomSegment: one piece of a path, where it starts among the path's evaluation points and
// which share of the path's length lies before and after it. Pooled through ObjPool.
#pragma once

#include "path/path_enums.h"
#include "resource/i_recycle.h"

namespace ashen {

class CustomSegment final : public IRecycle {
 public:
  CustomSegment() = default;

  int StartPointIndex = 0;
  float Length = 0.0f;
  float FirstPointPathRatio = 0.0f;
  float LastPointPathRatio = 0.0f;

  ashen::PathwayType pathwayType() const { return pathwayType_; }
  // Also sets PointNum from the type's table.
  void SetPathwayType(ashen::PathwayType type);
  int PointNum() const { return pointNum_; }

  void onCreate() override { reset(); }
  void onDispose() override { reset(); }

 private:
  void reset();

  ashen::PathwayType pathwayType_ = ashen::PathwayType::Liner;
  int pointNum_ = 2;
};

}  // namespace ashen
