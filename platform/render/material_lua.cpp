// The Lua surface of materials: asset handles that scripts pass back to the framework.
#include "platform/render/material.h"

#include "platform/lua/class_binding.h"

namespace ashen::render {

const lua::ClassInfo& LuaClassOf(const Material*) {
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<Material, bundle::BundleObject>("Material", {});
  return kClass;
}

}  // namespace ashen::render
