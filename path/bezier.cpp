#include "path/bezier.h"

#include "path/bezier_utilities.h"

namespace ashen {

glm::vec3 Bezier::GetPointAtTime(float t) const { return CalculateBezierPoint(BezierUtilities::Clamp01(t), p0, p1, p2, p3); }

glm::vec3 Bezier::CalculateBezierPoint(float t, const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                       const glm::vec3& p3) {
  return BezierUtilities::CalculateCubicBezierPoint(p0, p1, p2, p3, t);
}

}  // namespace ashen
