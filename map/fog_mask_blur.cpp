// Pass 0 into an R8 temporary of the source's size, pass 1 into the destination.
#include "map/fog_mask_blur.h"

#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"

namespace ashen {

void FogMaskBlur::OnRenderImage(const std::shared_ptr<render::RenderTexture>& source,
                                const std::shared_ptr<render::RenderTexture>& destination) {
  if (!PostprocessMaterial) return;
  auto mask = render::RenderTexture::GetTemporary(source->width(), source->height(), 0, render::RenderTextureFormat::R8);
  render::Graphics::Blit(source, mask, PostprocessMaterial.get(), 0);
  render::Graphics::Blit(mask, destination, PostprocessMaterial.get(), 1);
  render::RenderTexture::ReleaseTemporary(mask);
}

}  // namespace ashen
