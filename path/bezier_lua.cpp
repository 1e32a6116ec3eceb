// Client.Bezier: Client.Bezier.New(p0, p1, p2, p3), bezier:GetPointAtTime(t), its points as
// properties.
#include "path/bezier.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen {
namespace {

Bezier Make(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3) {
  return Bezier(p0, p1, p2, p3);
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const Bezier*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&Make>("New"),
      lua::Function<&Bezier::CalculateBezierPoint>("CalculateBezierPoint"),
      lua::Method<&Bezier::GetPointAtTime>("GetPointAtTime"),
      lua::Property<&Bezier::p0>("p0"),
      lua::Property<&Bezier::p1>("p1"),
      lua::Property<&Bezier::p2>("p2"),
      lua::Property<&Bezier::p3>("p3"),
  };
  static constexpr lua::ClassInfo kClass{"Bezier", kMembers};
  return kClass;
}

}  // namespace ashen
