// Client.CustomPathUtilities: the per-type tables, the point maps and the tweener counter.
#include "path/custom_path_utilities.h"

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

// Reads the counter without advancing it, so a script sees the last identity handed out and using
// the property consumes none.
std::int32_t LastTweenerUID() { return CustomPathUtilities::NextTweenerUID; }

}  // namespace

// Holds only static properties and free functions, with no New, as the class has no per-object
// state. TakeTweenerUID is left out of the table.
const lua::ClassInfo& LuaClassOf(const CustomPathUtilities*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&LastTweenerUID>("NextTweenerUID"),
      lua::StaticProperty<&CustomPathUtilities::mPathTypeDrawIconMap>("mPathTypeDrawIconMap"),
      lua::StaticProperty<&CustomPathUtilities::mDefaultPathPointTypeMap>("mDefaultPathPointTypeMap"),
      lua::Function<&CustomPathUtilities::GetSegmentStepNumByType>("GetSegmentStepNumByType"),
      lua::Function<&CustomPathUtilities::GetSegmentPointNumByType>("GetSegmentPointNumByType"),
      lua::Function<&CustomPathUtilities::GetDefaultPathPointTypeByPathType>("GetDefaultPathPointTypeByPathType"),
  };
  static constexpr lua::ClassInfo kClass{"CustomPathUtilities", kMembers};
  return kClass;
}

}  // namespace ashen
