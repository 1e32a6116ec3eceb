// The kinds of path, of authored path and of authored path point, with the names the logs give.
#pragma once

#include <cstdint>
#include <string>

#include "platform/lua/class_info.h"

namespace ashen {

// How consecutive points are joined; there is no 0.
enum class PathwayType : std::int32_t {
  Liner = 1,
  Bezier = 2,
  CubicBezier = 3,
  CRSpline = 4,
};

enum class CustomPathType : std::int32_t {
  Normal = 0,
  CarRacing = 1,
};

enum class CustomPathPointType : std::int32_t {
  Normal = 0,
  CarRacingNormal = 1,
  CarRacingAuto = 2,
};

// Whether the value names one of the four types.
bool IsDefined(PathwayType type);
// The value's name, or its number when it names no value (as logs show an unknown type).
std::string ToString(PathwayType type);

// Client.PathwayType, Client.CustomPathType, Client.CustomPathPointType: the values by name.
const lua::ClassInfo& PathwayTypeLuaValues();
const lua::ClassInfo& CustomPathTypeLuaValues();
const lua::ClassInfo& CustomPathPointTypeLuaValues();

}  // namespace ashen
