// Every step reads the previous level through pass 4 and hands that level back to the pool.
#include "map/post_process_blur.h"

#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"

namespace ashen {
namespace {

constexpr int kBlurPass = 4;

}  // namespace

// Halves twice, then grows again from the eighth size: 1920 x 1080 gives 960 x 540, 480 x 270, 482
// x 272 and 962 x 542.
std::array<glm::ivec2, PostProcess_Blur::kTextureCount> PostProcess_Blur::TextureSizes(int width, int height) {
  const int w = width / 8;
  const int h = height / 8;
  return {{{width / 2, height / 2}, {width / 4, height / 4}, {2 * w + 2, 2 * h + 2}, {4 * w + 2, 4 * h + 2}}};
}

void PostProcess_Blur::OnRenderImage(const std::shared_ptr<render::RenderTexture>& source,
                                     const std::shared_ptr<render::RenderTexture>& destination) {
  // An _offset of 0 switches the blur off, and the image is copied through unchanged.
  if (!_material || _offset == 0) {
    render::Graphics::Blit(source, destination);
    return;
  }
  _material->SetFloat("_Strength", 1);
  std::shared_ptr<render::RenderTexture> previous = source;
  for (const glm::ivec2& size : TextureSizes(source->width(), source->height())) {
    auto next = render::RenderTexture::GetTemporary(size.x, size.y);
    render::Graphics::Blit(previous, next, _material.get(), kBlurPass);
    // The source belongs to the caller, so the first step must not hand it to the pool.
    if (previous != source) render::RenderTexture::ReleaseTemporary(previous);
    previous = std::move(next);
  }
  render::Graphics::Blit(previous, destination);
  // The loop leaves its last temporary unreleased because the final copy reads it.
  render::RenderTexture::ReleaseTemporary(previous);
}

}  // namespace ashen
