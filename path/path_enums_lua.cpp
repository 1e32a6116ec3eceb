// The path enumerations as tables of named integers, the values the path operations take.
#include "path/path_enums.h"

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

// StaticProperty takes the address of an object as its template argument, and an enumerator has no
// address, so each value gets a named constant here.
constexpr PathwayType kLiner = PathwayType::Liner;
constexpr PathwayType kBezier = PathwayType::Bezier;
constexpr PathwayType kCubicBezier = PathwayType::CubicBezier;
constexpr PathwayType kCRSpline = PathwayType::CRSpline;

constexpr CustomPathType kNormalPath = CustomPathType::Normal;
constexpr CustomPathType kCarRacingPath = CustomPathType::CarRacing;

// The suffixes keep the two enumerations apart, as both have a Normal; scripts still see the plain
// names given in the tables.
constexpr CustomPathPointType kNormalPoint = CustomPathPointType::Normal;
constexpr CustomPathPointType kCarRacingNormalPoint = CustomPathPointType::CarRacingNormal;
constexpr CustomPathPointType kCarRacingAutoPoint = CustomPathPointType::CarRacingAuto;

}  // namespace

// Has its own name instead of being a LuaClassOf overload, and PathLuaClasses lists it by address.
// A new pathway type needs a constant and a row here, and also a case in ToString and ShapeOf and
// a new upper bound in IsDefined.
const lua::ClassInfo& PathwayTypeLuaValues() {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&kLiner>("Liner"),
      lua::StaticProperty<&kBezier>("Bezier"),
      lua::StaticProperty<&kCubicBezier>("CubicBezier"),
      lua::StaticProperty<&kCRSpline>("CRSpline"),
  };
  static constexpr lua::ClassInfo kClass{"PathwayType", kMembers};
  return kClass;
}

const lua::ClassInfo& CustomPathTypeLuaValues() {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&kNormalPath>("Normal"),
      lua::StaticProperty<&kCarRacingPath>("CarRacing"),
  };
  static constexpr lua::ClassInfo kClass{"CustomPathType", kMembers};
  return kClass;
}

// CarRacingNormal is what the default map gives for a CarRacing path.
const lua::ClassInfo& CustomPathPointTypeLuaValues() {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&kNormalPoint>("Normal"),
      lua::StaticProperty<&kCarRacingNormalPoint>("CarRacingNormal"),
      lua::StaticProperty<&kCarRacingAutoPoint>("CarRacingAuto"),
  };
  static constexpr lua::ClassInfo kClass{"CustomPathPointType", kMembers};
  return kClass;
}

}  // namespace ashen
