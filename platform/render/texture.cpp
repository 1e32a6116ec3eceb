/*
 * Holds a texture's pixels in CPU memory and copies them to OpenGL on request. Painting and
 * loading change only the CPU bytes; Apply sends them all, and PrepareGlTexture calls Apply itself
 * while no upload has succeeded. Painting does not clear `gpuCurrent_`, so once a texture has been
 * uploaded, later changes reach the GPU only through another Apply.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>

#include "platform/log/engine_log.h"
#include "platform/render/gl.h"
#include "platform/render/render_context.h"

namespace ashen::render {
namespace {

std::uint8_t ToByte(float value) {
  // Clamped first, since a value outside 0..255 would not survive the cast to a byte. Rounding
  // makes 0.5 into 128, where plain truncation would give 127.
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

float ToFloat(std::uint8_t value) { return static_cast<float>(value) / 255.0f; }

}  // namespace

std::size_t BytesPerPixel(TextureFormat format) { return format == TextureFormat::RGBA32 ? 4 : 1; }

std::shared_ptr<Texture> Texture::Create(std::string name, int width, int height, TextureFormat format,
                                         bool mipChain) {
  // Checked before the byte count is worked out: a negative side cast to `std::size_t` would
  // become a huge number.
  if (width < 1 || height < 1 || width > kMaxTextureSize || height > kMaxTextureSize) {
    log::EngineLog::Write(log::LogKind::Error, "Texture " + name + " refused: size " + std::to_string(width) + "x" +
                                                   std::to_string(height) + " is outside 1.." +
                                                   std::to_string(kMaxTextureSize));
    return nullptr;
  }
  const auto byteCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * BytesPerPixel(format);
  auto texture = std::make_shared<Texture>(std::move(name), width, height, format, std::vector<std::uint8_t>(byteCount));
  texture->mipmaps_ = mipChain;
  return texture;
}

Texture::Texture(std::string name, int width, int height, TextureFormat format, std::vector<std::uint8_t> pixels)
    : BundleObject(std::move(name), kType), width_(width), height_(height), format_(format), pixels_(std::move(pixels)) {}

std::size_t Texture::offsetOf(int x, int y) const {
  // Turns y, which grows upwards, into a stored row counted from the top: with height 2, y = 0 is
  // row 1 and y = 1 is row 0.
  const auto row = static_cast<std::size_t>(height_ - 1 - y);
  return (row * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * BytesPerPixel(format_);
}

void Texture::SetPixel(int x, int y, const glm::vec4& color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t bpp = BytesPerPixel(format_);
  std::uint8_t* pixel = pixels_.data() + offsetOf(x, y);
  // Writes as many channels as the format has bytes, so R8 takes red and leaves the rest of the
  // colour.
  for (std::size_t channel = 0; channel < bpp; ++channel) pixel[channel] = ToByte(color[static_cast<int>(channel)]);
}

glm::vec4 Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::vec4(0.0f);
  const std::uint8_t* pixel = pixels_.data() + offsetOf(x, y);
  if (format_ == TextureFormat::R8) return {ToFloat(pixel[0]), 0.0f, 0.0f, 1.0f};
  return {ToFloat(pixel[0]), ToFloat(pixel[1]), ToFloat(pixel[2]), ToFloat(pixel[3])};
}

bool Texture::LoadRawTextureData(std::span<const std::uint8_t> data) {
  // The copy below writes `data.size()` bytes into `pixels_`, so a longer input would run past its
  // end and a shorter one would leave old pixels behind.
  if (data.size() != pixels_.size()) {
    log::EngineLog::Write(log::LogKind::Error, "Texture " + name() + " refused raw data: " + std::to_string(data.size()) +
                                                   " bytes for a texture of " + std::to_string(pixels_.size()));
    return false;
  }
  std::copy(data.begin(), data.end(), pixels_.begin());
  return true;
}

void Texture::Apply() {
  if (pixels_.empty()) return;
  // Counted before the upload is tried. Without a context Upload returns false, and the next
  // PrepareGlTexture tries, and counts, again.
  ++uploadCount_;
  gpuCurrent_ = Upload();
}

unsigned Texture::PrepareGlTexture() {
  // A texture from a bundle arrives with its pixels and is drawn without an Apply of its own.
  if (!gpuCurrent_ && !pixels_.empty()) Apply();
  return gpuCurrent_ ? gl_.get() : 0;
}

bool Texture::Upload() {
  if (!RenderContext::Available()) return false;
  if (!gl_) gl_ = GlTexture::Make();
  glBindTexture(GL_TEXTURE_2D, gl_.get());
  // Rows are packed without padding. At GL's default alignment of 4, a 3 pixel wide R8 row would
  // be read as 4 bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLint internalFormat = format_ == TextureFormat::RGBA32 ? GL_RGBA8 : GL_R8;
  const GLenum pixelFormat = format_ == TextureFormat::RGBA32 ? GL_RGBA : GL_RED;
  // The remembered size is 0x0 until storage exists, so a first upload goes to the branch that
  // allocates it.
  if (glWidth_ == width_ && glHeight_ == height_) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, pixelFormat, GL_UNSIGNED_BYTE, pixels_.data());
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width_, height_, 0, pixelFormat, GL_UNSIGNED_BYTE, pixels_.data());
    glWidth_ = width_;
    glHeight_ = height_;
    MarkSamplerDirty();
  }
  // Must follow the upload, because the smaller levels are computed from level 0.
  if (mipmaps_) glGenerateMipmap(GL_TEXTURE_2D);
  return true;
}

// Empty pixels stop Apply and a 0x0 size puts every coordinate out of bounds, so a released
// texture stays harmless to call. The GL size is cleared along with the GL texture it described.
void Texture::ReleaseData() {
  width_ = 0;
  height_ = 0;
  pixels_ = {};
  gl_.reset();
  gpuCurrent_ = false;
  glWidth_ = 0;
  glHeight_ = 0;
}

}  // namespace ashen::render
