// FogMaskBlur: softens the fog mask its camera renders, in two material passes through a
// single-channel temporary.
#pragma once

#include <memory>

#include "map/image_effect.h"

namespace ashen {
namespace render {
class Material;
}

class FogMaskBlur : public ImageEffect {
 public:
  // Without one, nothing is written to the destination.
  std::shared_ptr<render::Material> PostprocessMaterial;

  void OnRenderImage(const std::shared_ptr<render::RenderTexture>& source,
                     const std::shared_ptr<render::RenderTexture>& destination) override;
};

}  // namespace ashen
