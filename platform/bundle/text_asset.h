// A text or binary file shipped as is (configuration, Lua data). Payload: the file's bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/bundle/bundle_object.h"
#include "platform/lua/class_info.h"

namespace ashen::bundle {

class TextAsset final : public BundleObject {
 public:
  static constexpr ObjectType kType = ObjectType::TextAsset;

  TextAsset(std::string name, std::vector<std::uint8_t> bytes)
      : BundleObject(std::move(name), kType), bytes_(std::move(bytes)) {}

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

 private:
  void ReleaseData() override { bytes_ = {}; }

  std::vector<std::uint8_t> bytes_;
};

// The Lua surface of the asset (bundle_objects_lua.cpp).
const lua::ClassInfo& LuaClassOf(const TextAsset*);

}  // namespace ashen::bundle
