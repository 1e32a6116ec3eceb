// A texture's pixels on the CPU, in one of the two formats the renderer takes. Its bundle payload
// is read and written by bundle::TextureCodec.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bundle/bundle_object.h"
#include "platform/lua/class_info.h"

namespace ashen::render {

enum class TextureFormat : std::uint8_t { RGBA32, R8 };

class Texture final : public bundle::BundleObject {
 public:
  static constexpr bundle::ObjectType kType = bundle::ObjectType::Texture;

  Texture(std::string name, int width, int height, TextureFormat format, std::vector<std::uint8_t> pixels);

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

// The Lua surface of the asset (texture_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Texture*);

}  // namespace ashen::render
