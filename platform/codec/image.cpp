// Image decoding over stb_image, limited to the two formats the packer ships.
#include "platform/codec/image.h"

#include <climits>
#include <cstddef>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

namespace ashen::codec {

static_assert(STBI_MAX_DIMENSIONS == kMaxImageDimension);

std::optional<DecodedImage> DecodeImage(std::span<const std::uint8_t> bytes, int desiredChannels) {
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX) || desiredChannels < 0 ||
      desiredChannels > 4) {
    return std::nullopt;
  }
  int width = 0;
  int height = 0;
  int fileChannels = 0;
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                          &fileChannels, desiredChannels);
  if (pixels == nullptr) return std::nullopt;
  DecodedImage image;
  image.width = width;
  image.height = height;
  image.channels = desiredChannels == 0 ? fileChannels : desiredChannels;
  const std::size_t byteCount = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                static_cast<std::size_t>(image.channels);
  image.pixels.assign(pixels, pixels + byteCount);
  stbi_image_free(pixels);
  return image;
}

}  // namespace ashen::codec
