// The shader variants to prepare ahead of use, so the first draw with them does not stall.
//
// Payload: a JSON object {"variants": [{"shader": string, "keywords": [string, ...]}, ...]}.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/bundle/bundle_object.h"
#include "platform/lua/class_info.h"

namespace ashen::bundle {

struct ShaderVariant {
  std::string shaderName;
  std::vector<std::string> keywords;

  bool operator==(const ShaderVariant&) const = default;
};

class ShaderVariantCollection final : public BundleObject {
 public:
  static constexpr ObjectType kType = ObjectType::ShaderVariantCollection;

  ShaderVariantCollection(std::string name, std::vector<ShaderVariant> variants)
      : BundleObject(std::move(name), kType), variants_(std::move(variants)) {}

  static std::vector<std::uint8_t> Encode(const std::vector<ShaderVariant>& variants);
  static std::shared_ptr<ShaderVariantCollection> Decode(std::string name, std::span<const std::uint8_t> payload);

  const std::vector<ShaderVariant>& variants() const { return variants_; }

 private:
  void ReleaseData() override { variants_ = {}; }

  std::vector<ShaderVariant> variants_;
};

// The Lua surface of the asset (bundle_objects_lua.cpp).
const lua::ClassInfo& LuaClassOf(const ShaderVariantCollection*);

}  // namespace ashen::bundle
