/*
 * Keeps a segment's type and point count in step: reset() goes through SetPathwayType, so a
 * recycled segment is again a two-point Liner.
 */
#include "path/custom_segment.h"

#include "path/custom_path_utilities.h"

namespace ashen {

void CustomSegment::SetPathwayType(ashen::PathwayType type) {
  pathwayType_ = type;
  pointNum_ = CustomPathUtilities::GetSegmentPointNumByType(type);
}

void CustomSegment::reset() {
  StartPointIndex = 0;
  Length = 0.0f;
  FirstPointPathRatio = 0.0f;
  LastPointPathRatio = 0.0f;
  SetPathwayType(ashen::PathwayType::Liner);
}

}  // namespace ashen
