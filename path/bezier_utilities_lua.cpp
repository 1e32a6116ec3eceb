// Client.BezierUtilities: the curve formulas on {x, y, z} tables.
#include "path/bezier_utilities.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen {

// The argument is not read: its type alone selects this overload. Clamp01 is not listed, so the
// table offers the four formulas, which clamp for themselves. Both tables are static, so the
// returned reference outlives the call.
const lua::ClassInfo& LuaClassOf(const BezierUtilities*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&BezierUtilities::CalculateLinerPoint>("CalculateLinerPoint"),
      lua::Function<&BezierUtilities::CalculateBezierPoint>("CalculateBezierPoint"),
      lua::Function<&BezierUtilities::CalculateCubicBezierPoint>("CalculateCubicBezierPoint"),
      lua::Function<&BezierUtilities::CalculateCRSplinePoint>("CalculateCRSplinePoint"),
  };
  static constexpr lua::ClassInfo kClass{"BezierUtilities", kMembers};
  return kClass;
}

}  // namespace ashen
