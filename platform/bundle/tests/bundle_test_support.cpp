#include "platform/bundle/tests/bundle_test_support.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace ashen::bundle::testing {
namespace {

void Append(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* first = static_cast<const std::uint8_t*>(data);
  bytes->insert(bytes->end(), first, first + size);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, int channels, const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> file;
  stbi_write_png_to_func(Append, &file, width, height, channels, pixels.data(), width * channels);
  return file;
}

std::vector<std::uint8_t> EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgbPixels) {
  std::vector<std::uint8_t> file;
  stbi_write_jpg_to_func(Append, &file, width, height, 3, rgbPixels.data(), 95);
  return file;
}

}  // namespace ashen::bundle::testing
