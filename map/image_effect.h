// ImageEffect: a component that post-processes every image the camera on its object renders,
// from when it is enabled until it is disabled or destroyed.
#pragma once

#include <memory>

#include "platform/engine/component.h"

namespace ashen {
namespace render {
class RenderTexture;
}

class ImageEffect : public engine::Component {
 public:
  // Draws the processed `source` into `destination`.
  virtual void OnRenderImage(const std::shared_ptr<render::RenderTexture>& source,
                             const std::shared_ptr<render::RenderTexture>& destination) = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ashen
