// The block starts as the renderer's own overrides, so setting the texture keeps the others.
#include "map/background_parameter.h"

#include "base/log.h"
#include "platform/engine/game_object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"

namespace ashen {

void BackgroundParameter::Awake() {
  if (render::MeshRenderer* renderer = meshRenderer()) renderer->GetPropertyBlock(block_);
  textureId_ = render::PropertyToID("_MainTex");
  Log::Info("this is from propertyToId = {0}", textureId_);
}

void BackgroundParameter::SetBackGroundTexture(const std::shared_ptr<render::Texture>& texture) {
  block_.SetTexture(textureId_, texture);
  if (render::MeshRenderer* renderer = meshRenderer()) renderer->SetPropertyBlock(block_);
}

void BackgroundParameter::SetMaterial(const std::shared_ptr<render::Material>& /*material*/) {}

render::MeshRenderer* BackgroundParameter::meshRenderer() const {
  return gameObject().GetComponent<render::MeshRenderer>();
}

}  // namespace ashen
