#include "platform/render/texture.h"

namespace ashen::render {

Texture::Texture(std::string name, int width, int height, TextureFormat format, std::vector<std::uint8_t> pixels)
    : BundleObject(std::move(name), kType), width_(width), height_(height), format_(format), pixels_(std::move(pixels)) {}

void Texture::ReleaseData() {
  width_ = 0;
  height_ = 0;
  pixels_ = {};
}

}  // namespace ashen::render
