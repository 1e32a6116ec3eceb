// A texture's pixels on the CPU, in one of the two formats the renderer takes.
//
// Payload: u8 encoding, then
//   0 (image file): the bytes of a PNG or JPEG file, decoded to RGBA32 on read;
//   1 (raw RGBA32) or 2 (raw R8): u32 width, u32 height, then width * height * 4 (or 1)
//     bytes of pixels, rows top to bottom.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/bundle/bundle_object.h"
#include "platform/lua/class_info.h"

namespace ashen::bundle {

enum class TextureFormat : std::uint8_t { RGBA32, R8 };

class Texture final : public BundleObject {
 public:
  static constexpr ObjectType kType = ObjectType::Texture;

  Texture(std::string name, int width, int height, TextureFormat format, std::vector<std::uint8_t> pixels);

  static std::vector<std::uint8_t> EncodeImageFile(std::span<const std::uint8_t> pngOrJpeg);
  static std::vector<std::uint8_t> EncodeRaw(int width, int height, TextureFormat format,
                                             std::span<const std::uint8_t> pixels);
  static std::shared_ptr<Texture> Decode(std::string name, std::span<const std::uint8_t> payload);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  void ReleaseData() override;

  int width_;
  int height_;
  TextureFormat format_;
  std::vector<std::uint8_t> pixels_;
};

// The Lua surface of the asset (bundle_objects_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Texture*);

}  // namespace ashen::bundle
