// The Lua surface of fonts: asset handles that scripts pass back to the framework.
#include "platform/render/font.h"

#include "platform/lua/class_binding.h"

namespace ashen::render {

const lua::ClassInfo& LuaClassOf(const Font*) {
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<Font, bundle::BundleObject>("Font", {});
  return kClass;
}

}  // namespace ashen::render
