// The shader variants to prepare ahead of use, so the first draw with them does not stall. Its
// bundle payload is read and written by bundle::ShaderVariantCollectionCodec.
#pragma once

#include <string>
#include <vector>

#include "platform/bundle/bundle_object.h"
#include "platform/lua/class_info.h"

namespace ashen::render {

struct ShaderVariant {
  std::string shaderName;
  std::vector<std::string> keywords;

  bool operator==(const ShaderVariant&) const = default;
};

class ShaderVariantCollection final : public bundle::BundleObject {
 public:
  static constexpr bundle::ObjectType kType = bundle::ObjectType::ShaderVariantCollection;

  ShaderVariantCollection(std::string name, std::vector<ShaderVariant> variants)
      : BundleObject(std::move(name), kType), variants_(std::move(variants)) {}

  const std::vector<ShaderVariant>& variants() const { return variants_; }

 private:
  void ReleaseData() override { variants_ = {}; }

  std::vector<ShaderVariant> variants_;
};

// The Lua surface of the asset (shader_variant_collection_lua.cpp).
const lua::ClassInfo& LuaClassOf(const ShaderVariantCollection*);

}  // namespace ashen::render
