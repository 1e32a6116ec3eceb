// Client.CustomPath: Client.CustomPath.New() takes a path from the pool for the script, which
// shares it; path:InitByPoints(points, type, segment), path:GetPointAt(r) and the lengths.
#include "path/custom_path.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"
#include "resource/obj_pool.h"

namespace ashen {
namespace {

std::shared_ptr<CustomPath> New() { return ObjPool::Instance().pop<CustomPath>(); }

std::vector<glm::vec3> PointList(const CustomPath& path) { return path.mPointList(); }

}  // namespace

const lua::ClassInfo& LuaClassOf(const CustomPath*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&New>("New"),
      lua::Method<&CustomPath::InitByPoints>("InitByPoints"),
      lua::Method<&CustomPath::UpdatePathDatas>("UpdatePathDatas"),
      lua::Method<&CustomPath::GetPointAt>("GetPointAt"),
      lua::Method<&CustomPath::GetPointDistanceByIndex>("GetPointDistanceByIndex"),
      lua::Property<&CustomPath::PathTotalLength>("PathTotalLength"),
      lua::Property<&CustomPath::pathwayType>("PathwayType"),
      lua::Property<&CustomPath::Segment, &CustomPath::SetSegment>("Segment"),
      lua::Property<&PointList>("mPointList"),
  };
  static constexpr lua::ClassInfo kClass{"CustomPath", kMembers};
  return kClass;
}

}  // namespace ashen
