// PostProcess_Bloom: bright parts of the camera image bleed light. A prefilter at half size,
// four downsamples, four upsamples back with growing strength, then a composite over the image.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include <glm/vec2.hpp>

#include "map/image_effect.h"

namespace ashen {
namespace render {
class Material;
}

class PostProcess_Bloom : public ImageEffect {
 public:
  static constexpr int _times = 4;
  static constexpr float _intensity = 1;
  static constexpr std::size_t kTextureCount = 5;

  std::shared_ptr<render::Material> _material;
  float _Strength = 1;
  float _threshold = 1;
  float _offset = 1;

  // T0 (the prefilter) to T4 for a source of that size; the last grows by one texel.
  static std::array<glm::ivec2, kTextureCount> TextureSizes(int width, int height);

  void OnRenderImage(const std::shared_ptr<render::RenderTexture>& source,
                     const std::shared_ptr<render::RenderTexture>& destination) override;
};

}  // namespace ashen
