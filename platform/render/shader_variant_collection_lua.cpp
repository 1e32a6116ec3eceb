// The Lua surface of shader variant collections: asset handles that scripts pass back to the
// framework.
#include "platform/render/shader_variant_collection.h"

#include "platform/lua/class_binding.h"

namespace ashen::render {

const lua::ClassInfo& LuaClassOf(const ShaderVariantCollection*) {
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<ShaderVariantCollection, bundle::BundleObject>("ShaderVariantCollection", {});
  return kClass;
}

}  // namespace ashen::render
