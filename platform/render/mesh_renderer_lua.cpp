// The Lua surface of mesh filters (the mesh an object shows) and the renderers that draw them.
#include "platform/render/mesh_renderer.h"

#include "platform/lua/class_binding.h"
#include "platform/render/mesh.h"

namespace ashen::render {

const lua::ClassInfo& LuaClassOf(const MeshFilter*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&MeshFilter::mesh>("mesh"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<MeshFilter, engine::Component>("MeshFilter", kMembers);
  return kClass;
}

const lua::ClassInfo& LuaClassOf(const MeshRenderer*) {
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<MeshRenderer, Renderer>("MeshRenderer", {});
  return kClass;
}

}  // namespace ashen::render
