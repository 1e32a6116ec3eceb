/*
 * Gives a renderer its private material when asked and decides whether a camera has to draw it.
 */
#include "platform/render/renderer.h"

#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"

namespace ashen::render {

const std::shared_ptr<Material>& Renderer::material() {
  if (!ownsMaterial_ && sharedMaterial_ != nullptr) {
    // The copy takes the shared material's place, so sharedMaterial() returns it too from here on.
    sharedMaterial_ = std::make_shared<Material>(*sharedMaterial_);
    ownsMaterial_ = true;
  }
  return sharedMaterial_;
}

bool Renderer::IsVisibleTo(const Camera& camera) const {
  // bounds() is asked for only once the earlier tests pass.
  return isActiveAndEnabled() && camera.DrawsLayer(gameObject().layer()) && hasSomethingToDraw() &&
         camera.CanSee(bounds());
}

}  // namespace ashen::render
