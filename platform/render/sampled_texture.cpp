/*
 * Binds a texture to a unit and brings its GL sampling parameters in line with the chosen modes.
 * The derived class supplies the GL name first, and parameters are sent only when marked dirty,
 * since GL keeps them with the texture.
 */
#include "platform/render/sampled_texture.h"

#include "platform/render/gl.h"
#include "platform/render/render_context.h"

namespace ashen::render {
namespace {

GLint WrapOf(TextureWrapMode mode) {
  switch (mode) {
    case TextureWrapMode::Repeat:
      return GL_REPEAT;
    case TextureWrapMode::Mirror:
      return GL_MIRRORED_REPEAT;
    case TextureWrapMode::Clamp:
      break;
  }
  return GL_CLAMP_TO_EDGE;
}

}  // namespace

bool SampledTexture::Bind(int unit) {
  if (!RenderContext::Available()) return false;
  // Comes before the unit is selected, because making a texture may bind it to whichever unit is
  // active.
  const unsigned name = PrepareGlTexture();
  if (name == 0) return false;
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, name);
  if (samplerDirty_) {
    // Acts on the texture bound to the active unit, so it has to follow the bind.
    ApplySampler();
    samplerDirty_ = false;
  }
  return true;
}

void SampledTexture::ApplySampler() const {
  const bool point = filterMode_ == FilterMode::Point;
  GLint minFilter = point ? GL_NEAREST : GL_LINEAR;
  if (HasMipmaps()) {
    // Bilinear samples the nearest mipmap level, Trilinear blends two; without mipmaps both come
    // down to GL_LINEAR.
    minFilter = point ? GL_NEAREST_MIPMAP_NEAREST
                      : (filterMode_ == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, WrapOf(wrapMode_));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, WrapOf(wrapMode_));
}

}  // namespace ashen::render
