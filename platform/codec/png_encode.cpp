// PNG encoding over stb_image_write, kept private to this file (tests link their own copy).
#include "platform/codec/image.h"

#include <cstddef>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace ashen::codec {
namespace {

void Append(void* context, void* data, int size) {
  auto* file = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  file->insert(file->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, int channels, std::span<const std::uint8_t> pixels) {
  if (width < 1 || height < 1 || channels < 1 || channels > 4 ||
      pixels.size() !=
          static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * static_cast<std::size_t>(channels)) {
    return {};
  }
  std::vector<std::uint8_t> file;
  if (stbi_write_png_to_func(Append, &file, width, height, channels, pixels.data(), width * channels) == 0) return {};
  return file;
}

}  // namespace ashen::codec
