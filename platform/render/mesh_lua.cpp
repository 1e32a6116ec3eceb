// The Lua surface of meshes: positions as an array of {x, y, z} tables and triangles as an array
// of vertex indices, set whole (a refused array is logged and the old one kept).
#include "platform/render/mesh.h"

#include <vector>

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen::render {
namespace {

void SetTriangles(Mesh& mesh, std::vector<int> triangles) { mesh.SetTriangles(std::move(triangles)); }

}  // namespace

const lua::ClassInfo& LuaClassOf(const Mesh*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&Mesh::name>("name"),
      lua::Property<&Mesh::vertices, &Mesh::SetVertices>("vertices"),
      lua::Property<&Mesh::triangles, &SetTriangles>("triangles"),
      lua::Property<&Mesh::vertexCount>("vertexCount"),
      lua::Method<&Mesh::Clear>("Clear"),
  };
  static constexpr lua::ClassInfo kClass{"Mesh", kMembers};
  return kClass;
}

}  // namespace ashen::render
