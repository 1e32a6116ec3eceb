// What draws a scene object: a material, per-renderer property values laid over the material's,
// a sorting layer and order for transparent draws, and the world box used for culling.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"
#include "platform/render/bounds.h"
#include "platform/render/property_sheet.h"

namespace ashen::render {

class Camera;
class Material;

class Renderer : public engine::Component {
 public:
  const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
  void SetSharedMaterial(std::shared_ptr<Material> material) { sharedMaterial_ = std::move(material); }
  // This renderer's own copy of its material, made on first call, so changes reach it alone.
  const std::shared_ptr<Material>& material();

  // Copies the values in: they apply to this renderer only, above its material's.
  void SetPropertyBlock(const MaterialPropertyBlock& block) { propertyBlock_ = block; }
  // Copies this renderer's values into `block`, replacing what it held.
  void GetPropertyBlock(MaterialPropertyBlock& block) const { block = propertyBlock_; }
  bool HasPropertyBlock() const { return !propertyBlock_.isEmpty(); }
  const MaterialPropertyBlock& propertyBlock() const { return propertyBlock_; }

  // Transparent draws go by sorting layer (its rank: higher draws later), then order.
  int sortingLayer = 0;
  int sortingOrder = 0;

  // The box around what it draws, in world space; empty when it draws nothing.
  virtual Bounds bounds() const = 0;
  virtual bool hasSomethingToDraw() const = 0;
  // Drawn by `camera`: enabled on an active object of a layer the camera draws, inside its view.
  bool IsVisibleTo(const Camera& camera) const;
  // Drawn by some camera in the last frame rendered.
  bool isVisible() const { return visible_; }

  // Draws its geometry in object space with the program the frame has made current; false when
  // nothing was drawn. Sprites are drawn by the frame's batches instead.
  virtual bool DrawGeometry() { return false; }

 private:
  friend class FrameRenderer;

  std::shared_ptr<Material> sharedMaterial_;
  bool ownsMaterial_ = false;
  MaterialPropertyBlock propertyBlock_;
  bool visible_ = false;
};

// The Lua surface of Renderer (renderer_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Renderer*);

}  // namespace ashen::render
