// Bloom passes: 0 prefilter, 1 downsample, 2 upsample (added onto the level it lands in),
// 3 composite with "_Bloom". Each level goes back to the pool once the next one has read it.
#include "map/post_process_bloom.h"

#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"

namespace ashen {
namespace {

enum BloomPass { kPrefilter = 0, kDownsample = 1, kUpsample = 2, kComposite = 3 };

}  // namespace

// Integer division drops remainders: 1920 x 1080 gives 960 x 540, 480 x 270, 240 x 135, 120 x 67
// and finally 121 x 68.
std::array<glm::ivec2, PostProcess_Bloom::kTextureCount> PostProcess_Bloom::TextureSizes(int width, int height) {
  return {{{width / 2, height / 2},
           {width / 4, height / 4},
           {width / 8, height / 8},
           {width / 16, height / 16},
           {width / 16 + 1, height / 16 + 1}}};
}

void PostProcess_Bloom::OnRenderImage(const std::shared_ptr<render::RenderTexture>& source,
                                      const std::shared_ptr<render::RenderTexture>& destination) {
  // Without a material the image is copied unchanged, so the destination is still written.
  if (!_material) {
    render::Graphics::Blit(source, destination);
    return;
  }
  render::Material* material = _material.get();
  std::array<std::shared_ptr<render::RenderTexture>, kTextureCount> levels;
  const auto sizes = TextureSizes(source->width(), source->height());
  for (std::size_t i = 0; i < kTextureCount; ++i) levels[i] = render::RenderTexture::GetTemporary(sizes[i].x, sizes[i].y);

  render::Graphics::Blit(source, levels[0], material, kPrefilter);
  material->SetFloat("_Strength", 1);
  for (std::size_t i = 1; i < kTextureCount; ++i) render::Graphics::Blit(levels[i - 1], levels[i], material, kDownsample);

  // Indexed by the level being written and used from the end: with _Strength 1 the upsamples run
  // at 4, 3, 1 and 1.
  const std::array<float, kTextureCount - 1> strengths{1, 1, 2 * _Strength + 1, 3 * _Strength + 1};
  // Testing before the decrement gives 3, 2, 1, 0 and stops without the unsigned index wrapping.
  for (std::size_t i = kTextureCount - 1; i-- > 0;) {
    material->SetFloat("_Strength", strengths[i]);
    render::Graphics::Blit(levels[i + 1], levels[i], material, kUpsample);
    render::RenderTexture::ReleaseTemporary(levels[i + 1]);
  }
  material->SetTexture("_Bloom", levels[0]);
  render::Graphics::Blit(source, destination, material, kComposite);
  // Level 0 is released last because the composite still reads it as "_Bloom".
  render::RenderTexture::ReleaseTemporary(levels[0]);
}

}  // namespace ashen
