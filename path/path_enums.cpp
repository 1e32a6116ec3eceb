/*
 * Checks and names PathwayType values, including integers cast to no enumerator; the range check
 * relies on the values running without gaps from Liner to CRSpline.
 */
#include "path/path_enums.h"

namespace ashen {

bool IsDefined(PathwayType type) {
  return type >= PathwayType::Liner && type <= PathwayType::CRSpline;
}

std::string ToString(PathwayType type) {
  switch (type) {
    case PathwayType::Liner: return "Liner";
    case PathwayType::Bezier: return "Bezier";
    case PathwayType::CubicBezier: return "CubicBezier";
    case PathwayType::CRSpline: return "CRSpline";
  }
  return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace ashen
