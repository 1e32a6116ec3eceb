// A font file (TrueType or OpenType) for the UI font registry. Payload: the file's bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/bundle/bundle_object.h"
#include "platform/lua/class_info.h"

namespace ashen::bundle {

class Font final : public BundleObject {
 public:
  static constexpr ObjectType kType = ObjectType::Font;

  Font(std::string name, std::vector<std::uint8_t> fileBytes)
      : BundleObject(std::move(name), kType), fileBytes_(std::move(fileBytes)) {}

  const std::vector<std::uint8_t>& fileBytes() const { return fileBytes_; }

 private:
  void ReleaseData() override { fileBytes_ = {}; }

  std::vector<std::uint8_t> fileBytes_;
};

// The Lua surface of the asset (bundle_objects_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Font*);

}  // namespace ashen::bundle
