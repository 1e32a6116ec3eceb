// The Lua surface of sprites: asset handles that scripts pass back to the framework.
#include "platform/render/sprite.h"

#include "platform/lua/class_binding.h"

namespace ashen::render {

const lua::ClassInfo& LuaClassOf(const Sprite*) {
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<Sprite, bundle::BundleObject>("Sprite", {});
  return kClass;
}

}  // namespace ashen::render
