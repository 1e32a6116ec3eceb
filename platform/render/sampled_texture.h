// What a material samples: a texture with CPU pixels or a render texture, both with a size and a
// GL texture made on demand.
#pragma once

namespace ashen::render {

// The largest width or height a texture may have: the largest any target GPU of the game takes.
inline constexpr int kMaxTextureSize = 16384;

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

class SampledTexture {
 public:
  SampledTexture() = default;
  SampledTexture(const SampledTexture&) = delete;
  SampledTexture& operator=(const SampledTexture&) = delete;
  virtual ~SampledTexture() = default;

  virtual int width() const = 0;
  virtual int height() const = 0;

  FilterMode filterMode() const { return filterMode_; }
  void SetFilterMode(FilterMode mode) {
    filterMode_ = mode;
    samplerDirty_ = true;
  }
  TextureWrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(TextureWrapMode mode) {
    wrapMode_ = mode;
    samplerDirty_ = true;
  }

  // Binds the GL texture to `unit`, making or uploading it first when needed. False without a
  // render context or when the texture holds nothing to draw.
  bool Bind(int unit);

 protected:
  // The GL texture name, made (and its pixels sent) when it has none yet; 0 when there is nothing.
  virtual unsigned PrepareGlTexture() = 0;
  virtual bool HasMipmaps() const { return false; }
  void MarkSamplerDirty() { samplerDirty_ = true; }

 private:
  void ApplySampler() const;

  FilterMode filterMode_ = FilterMode::Bilinear;
  TextureWrapMode wrapMode_ = TextureWrapMode::Clamp;
  bool samplerDirty_ = true;
};

}  // namespace ashen::render
