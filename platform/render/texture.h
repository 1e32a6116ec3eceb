// A texture's pixels on the CPU, in one of the two formats the renderer takes, and their GL copy:
// `Apply` sends the whole CPU copy in one upload. Its bundle payload is read and written by
// bundle::TextureCodec.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/bundle/bundle_object.h"
#include "platform/lua/class_info.h"
#include "platform/render/gl_names.h"
#include "platform/render/sampled_texture.h"

namespace ashen::render {

enum class TextureFormat : std::uint8_t { RGBA32, R8 };

std::size_t BytesPerPixel(TextureFormat format);

class Texture final : public bundle::BundleObject, public SampledTexture {
 public:
  static constexpr bundle::ObjectType kType = bundle::ObjectType::Texture;

  // A texture of that size with every pixel zero (transparent black); null, with one log line,
  // when a side is not in 1..kMaxTextureSize.
  static std::shared_ptr<Texture> Create(std::string name, int width, int height, TextureFormat format,
                                         bool mipChain = false);

  // The codecs' constructor: `pixels` holds width * height pixels, rows top to bottom as image
  // files store them (and as the GPU copy holds them: the renderer samples with v flipped).
  Texture(std::string name, int width, int height, TextureFormat format, std::vector<std::uint8_t> pixels);

  int width() const override { return width_; }
  int height() const override { return height_; }
  TextureFormat format() const { return format_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  bool mipmaps() const { return mipmaps_; }

  // Pixels as colours in 0..1, y growing upwards from the bottom row as texture coordinates do.
  // An R8 texture keeps the red channel and reads back (r, 0, 0, 1),
  // as a shader samples it. Coordinates outside the texture are ignored by SetPixel and read as
  // transparent black.
  void SetPixel(int x, int y, const glm::vec4& color);
  glm::vec4 GetPixel(int x, int y) const;
  // The CPU copy itself, for callers that paint many pixels; Apply sends it.
  std::span<std::uint8_t> GetRawTextureData() { return pixels_; }
  // Replaces the CPU copy; refused with one log line when `data` is not exactly the texture's size.
  bool LoadRawTextureData(std::span<const std::uint8_t> data);

  // Sends the whole CPU copy to the GPU in one upload (and rebuilds the mipmaps when the texture
  // has them). Counted even without a render context, so tests can check how often it is sent.
  void Apply();
  std::uint64_t uploadCount() const { return uploadCount_; }

 private:
  void ReleaseData() override;
  unsigned PrepareGlTexture() override;
  bool HasMipmaps() const override { return mipmaps_; }
  bool Upload();
  std::size_t offsetOf(int x, int y) const;

  int width_;
  int height_;
  TextureFormat format_;
  std::vector<std::uint8_t> pixels_;
  bool mipmaps_ = false;
  bool gpuCurrent_ = false;
  std::uint64_t uploadCount_ = 0;
  GlTexture gl_;
  // The size the GL storage was made with: an upload of the same size replaces pixels only.
  int glWidth_ = 0;
  int glHeight_ = 0;
};

// The Lua surface of the asset (texture_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Texture*);

}  // namespace ashen::render
