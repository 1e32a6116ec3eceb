// PostProcess_Blur: a soft blur of the camera image, down twice and up twice through one pass.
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

class PostProcess_Blur : public ImageEffect {
 public:
  static constexpr int _times = 2;
  static constexpr std::size_t kTextureCount = 4;

  std::shared_ptr<render::Material> _material;
  float _offset = 1.5f;  // 0 turns the blur off

  // The two downsamples, then the two upsamples, for a source of that size.
  static std::array<glm::ivec2, kTextureCount> TextureSizes(int width, int height);

  void OnRenderImage(const std::shared_ptr<render::RenderTexture>& source,
                     const std::shared_ptr<render::RenderTexture>& destination) override;
};

}  // namespace ashen
