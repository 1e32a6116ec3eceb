#include "path/bezier_utilities.h"

namespace ashen {

float BezierUtilities::Clamp01(float t) {
  if (!(t > 0.0f)) return 0.0f;  // also a NaN
  return t < 1.0f ? t : 1.0f;
}

glm::vec3 BezierUtilities::CalculateLinerPoint(const glm::vec3& p0, const glm::vec3& p1, float t) {
  t = Clamp01(t);
  return (1.0f - t) * p0 + t * p1;
}

glm::vec3 BezierUtilities::CalculateBezierPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                                float t) {
  t = Clamp01(t);
  const float u = 1.0f - t;
  return u * u * p0 + 2.0f * t * u * p1 + t * t * p2;
}

glm::vec3 BezierUtilities::CalculateCubicBezierPoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                                     const glm::vec3& p3, float t) {
  t = Clamp01(t);
  const float u = 1.0f - t;
  return u * u * u * p0 + 3.0f * t * u * u * p1 + 3.0f * t * t * u * p2 + t * t * t * p3;
}

glm::vec3 BezierUtilities::CalculateCRSplinePoint(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                                  const glm::vec3& p3, float t) {
  t = Clamp01(t);
  const float t2 = t * t;
  const float t3 = t2 * t;
  return (-0.5f * t3 + t2 - 0.5f * t) * p0 + (1.5f * t3 - 2.5f * t2 + 1.0f) * p1 +
         (-1.5f * t3 + 2.0f * t2 + 0.5f * t) * p2 + (0.5f * t3 - 0.5f * t2) * p3;
}

}  // namespace ashen
