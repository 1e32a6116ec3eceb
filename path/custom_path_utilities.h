// CustomPathUtilities: what each pathway type reads and advances per segment, the authoring
// view's point icons and default point types, and the counter that names path tweeners.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "path/path_enums.h"
#include "platform/lua/class_info.h"

namespace ashen {

class CustomPathUtilities {
 public:
  // The last tweener identity handed out; 0 before the first. Process-wide on purpose: an
  // identity must never repeat while a tweener made earlier (in any run) may still be running.
  static inline std::int32_t NextTweenerUID = 0;
  // A fresh identity, never 0; after the largest 32-bit value it starts again at 1.
  static std::int32_t TakeTweenerUID();

  // How many path points one segment advances; 0 (and an error) for an unknown type.
  static int GetSegmentStepNumByType(PathwayType type);
  // How many consecutive points one segment reads; 0 (and an error) for an unknown type.
  static int GetSegmentPointNumByType(PathwayType type);

  static const std::map<CustomPathPointType, std::string>& mPathTypeDrawIconMap();
  static const std::map<CustomPathType, CustomPathPointType>& mDefaultPathPointTypeMap();
  // Normal when the path type has no default.
  static CustomPathPointType GetDefaultPathPointTypeByPathType(CustomPathType type);
};

// The Lua surface (custom_path_utilities_lua.cpp).
const lua::ClassInfo& LuaClassOf(const CustomPathUtilities*);

}  // namespace ashen
