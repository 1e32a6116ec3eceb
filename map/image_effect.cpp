// Hooks an effect into its camera's post-process slot, and unhooks only its own.
#include "map/image_effect.h"

#include "platform/engine/game_object.h"
#include "platform/render/camera.h"

namespace ashen {

void ImageEffect::OnEnable() {
  auto* camera = gameObject().GetComponent<render::Camera>();
  if (camera == nullptr) return;
  camera->postProcess = [effect = weak<ImageEffect>()](const std::shared_ptr<render::RenderTexture>& source,
                                                       const std::shared_ptr<render::RenderTexture>& destination) {
    if (auto alive = effect.lock()) alive->OnRenderImage(source, destination);
  };
}

void ImageEffect::OnDisable() {
  auto* camera = gameObject().GetComponent<render::Camera>();
  if (camera != nullptr) camera->postProcess = nullptr;
}

}  // namespace ashen
