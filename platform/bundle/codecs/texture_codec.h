// The payload of a Texture object.
//
// Payload: u8 encoding, then
//   0 (image file): the bytes of a PNG or JPEG file, decoded to RGBA32 on read;
//   1 (raw RGBA32) or 2 (raw R8): u32 width, u32 height, then width * height * 4 (or 1)
//     bytes of pixels, rows top to bottom.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace ashen::bundle {

struct TextureCodec {
  static std::vector<std::uint8_t> EncodeImageFile(std::span<const std::uint8_t> pngOrJpeg);
  static std::vector<std::uint8_t> EncodeRaw(int width, int height, render::TextureFormat format,
                                             std::span<const std::uint8_t> pixels);
  static std::shared_ptr<render::Texture> Decode(std::string name, std::span<const std::uint8_t> payload);
};

}  // namespace ashen::bundle
