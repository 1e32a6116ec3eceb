// A scene object's mesh (MeshFilter) and what draws it with its transform (MeshRenderer).
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"
#include "platform/render/renderer.h"

namespace ashen::render {

class Mesh;

class MeshFilter : public engine::Component {
 public:
  std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Renderer {
 public:
  Bounds bounds() const override;
  bool hasSomethingToDraw() const override;
  bool DrawGeometry() override;
  // The mesh of the object's MeshFilter, or null.
  Mesh* mesh() const;
};

// The Lua surface of MeshFilter (mesh_renderer_lua.cpp).
const lua::ClassInfo& LuaClassOf(const MeshFilter*);
// The Lua surface of MeshRenderer (mesh_renderer_lua.cpp).
const lua::ClassInfo& LuaClassOf(const MeshRenderer*);

}  // namespace ashen::render
