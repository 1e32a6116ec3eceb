// Decoding of PNG and JPEG files into 8-bit pixels, for textures shipped as image files, and
// PNG encoding, for captures of what the renderer draws.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ashen::codec {

struct DecodedImage {
  int width = 0;
  int height = 0;
  int channels = 0;                   // 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA
  std::vector<std::uint8_t> pixels;   // rows top to bottom, width * height * channels bytes
};

// The largest width or height accepted: bigger images are refused before any pixel memory is
// taken, so a hostile header cannot ask for gigabytes. 16384 is the largest texture any
// target GPU of the game accepts.
inline constexpr int kMaxImageDimension = 16384;

// Decodes a PNG or JPEG file. desiredChannels 0 keeps the file's own channel count, 1 to 4
// converts. None when the bytes are not a supported image or exceed kMaxImageDimension.
std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes, int desiredChannels = 0);

// The PNG file of `pixels` (rows top to bottom, width * height * channels bytes, 1 to 4
// channels); empty when the sizes do not match the pixels.
std::vector<std::uint8_t> EncodePng(int width, int height, int channels, std::span<const std::uint8_t> pixels);

}  // namespace ashen::codec
