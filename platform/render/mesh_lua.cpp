// The Lua surface of meshes: positions as an array of {x, y, z} tables, texture coordinates as an
// array of {x, y} tables and triangles as an array of vertex indices, set whole (a refused array
// is logged and the old one kept). Scripts make their own meshes with Mesh.New(name).
#include "platform/render/mesh.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen::render {
namespace {

std::shared_ptr<Mesh> NewMesh(const std::string& name) { return std::make_shared<Mesh>(name); }
void SetTriangles(Mesh& mesh, std::vector<int> triangles) { mesh.SetTriangles(std::move(triangles)); }
void SetUV(Mesh& mesh, std::vector<glm::vec2> uv) { mesh.SetUVs(0, std::move(uv)); }

}  // namespace

const lua::ClassInfo& LuaClassOf(const Mesh*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&NewMesh>("New"),
      lua::Property<&Mesh::name>("name"),
      lua::Property<&Mesh::vertices, &Mesh::SetVertices>("vertices"),
      lua::Property<&Mesh::triangles, &SetTriangles>("triangles"),
      lua::Property<&Mesh::uv, &SetUV>("uv"),
      lua::Property<&Mesh::vertexCount>("vertexCount"),
      lua::Method<&Mesh::Clear>("Clear"),
  };
  static constexpr lua::ClassInfo kClass{"Mesh", kMembers};
  return kClass;
}

}  // namespace ashen::render
