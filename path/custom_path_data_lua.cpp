// Client.CustomPathPointData and Client.CustomPathData: the authored record and its operations.
#include "path/custom_path_data.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen {
namespace {

// Takes no arguments, so a script cannot give a position or type at creation; the empty braces
// start the record from its own defaults.
CustomPathPointData NewPoint() { return {}; }

// PathPointParentNode is a weak reference, so reading it gives null once the node is gone. The
// temporary strong reference ends with this statement, so the returned pointer does not keep the
// node alive.
engine::GameObject* ParentNode(const CustomPathData& data) { return data.PathPointParentNode.lock().get(); }
std::string_view ParentNodeName() { return CustomPathData::PathPointParentNodeName; }

}  // namespace

// The unnamed parameter is not read; its type alone selects this overload. Both tables are static,
// so the returned reference stays valid after the call.
const lua::ClassInfo& LuaClassOf(const CustomPathPointData*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&NewPoint>("New"),
      lua::Property<&CustomPathPointData::Position>("Position"),
      lua::Property<&CustomPathPointData::PathPointType>("PathPointType"),
  };
  static constexpr lua::ClassInfo kClass{"CustomPathPointData", kMembers};
  return kClass;
}

// Mixes three kinds of entry: plain fields, the free functions above where a field needs
// converting first, and the record's own operations. GetPathPointNameByIndex is bound as a
// Function, like New for points, while the operations that work on one record are bound as
// Methods.
const lua::ClassInfo& LuaClassOf(const CustomPathData*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&CustomPathData::DrawSwitch>("DrawSwitch"),
      lua::Property<&CustomPathData::PathType>("PathType"),
      lua::Property<&CustomPathData::WayType>("WayType"),
      lua::Property<&CustomPathData::IsLoop>("IsLoop"),
      lua::Property<&CustomPathData::UpdateForward>("UpdateForward"),
      lua::Property<&CustomPathData::Duration>("Duration"),
      lua::Property<&CustomPathData::PathPointStartPos>("PathPointStartPos"),
      lua::Property<&CustomPathData::MoveGap>("MoveGap"),
      lua::Property<&CustomPathData::SegmentNum>("SegmentNum"),
      lua::Property<&CustomPathData::DrawSphereSize>("DrawSphereSize"),
      lua::Property<&CustomPathData::PathPointDataList>("PathPointDataList"),
      lua::Property<&ParentNode>("PathPointParentNode"),
      lua::StaticProperty<&ParentNodeName>("PathPointParentNodeName"),
      lua::Method<&CustomPathData::GetPathPointPosList>("GetPathPointPosList"),
      lua::Method<&CustomPathData::GetTotalPathDistance>("GetTotalPathDistance"),
      lua::Function<&CustomPathData::GetPathPointNameByIndex>("GetPathPointNameByIndex"),
      lua::Method<&CustomPathData::ConstructNewPathPointData>("ConstructNewPathPointData"),
      lua::Method<&CustomPathData::AddPathPointByIndex>("AddPathPointByIndex"),
      lua::Method<&CustomPathData::RemovePathPointByIndex>("RemovePathPointByIndex"),
  };
  // Unlike the point record, this class names engine::Component as its base, so the C++ base given
  // here has to stay in step with the class declaration.
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<CustomPathData, engine::Component>("CustomPathData", kMembers);
  return kClass;
}

}  // namespace ashen
