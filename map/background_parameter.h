// BackgroundParameter: swaps the texture of the background mesh on its object through a
// per-renderer override, leaving the shared material alone.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"
#include "platform/render/property_sheet.h"

namespace ashen {
namespace render {
class Material;
class MeshRenderer;
class Texture;
}  // namespace render

class BackgroundParameter : public engine::Component {
 public:
  void SetBackGroundTexture(const std::shared_ptr<render::Texture>& texture);
  // Kept for the scripts that call it: the background keeps its material.
  void SetMaterial(const std::shared_ptr<render::Material>& material);

  const render::MaterialPropertyBlock& propertyBlock() const { return block_; }

 protected:
  void Awake() override;

 private:
  render::MeshRenderer* meshRenderer() const;

  render::MaterialPropertyBlock block_;
  int textureId_ = 0;
};

// The Lua surface (background_parameter_lua.cpp).
const lua::ClassInfo& LuaClassOf(const BackgroundParameter*);

}  // namespace ashen
