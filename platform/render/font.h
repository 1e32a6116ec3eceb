// A font file (TrueType or OpenType) for the UI font registry. Its bundle payload is the file's
// bytes as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bundle/bundle_object.h"
#include "platform/lua/class_info.h"

namespace ashen::render {

class Font final : public bundle::BundleObject {
 public:
  static constexpr bundle::ObjectType kType = bundle::ObjectType::Font;

  Font(std::string name, std::vector<std::uint8_t> fileBytes)
      : BundleObject(std::move(name), kType), fileBytes_(std::move(fileBytes)) {}

  const std::vector<std::uint8_t>& fileBytes() const { return fileBytes_; }

 private:
  void ReleaseData() override { fileBytes_ = {}; }

  std::vector<std::uint8_t> fileBytes_;
};

// The Lua surface of the asset (font_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Font*);

}  // namespace ashen::render
