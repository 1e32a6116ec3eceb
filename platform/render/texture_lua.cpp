// The Lua surface of textures: asset handles that scripts pass back to the framework, with their
// size in pixels.
#include "platform/render/texture.h"

#include "platform/lua/class_binding.h"

namespace ashen::render {

const lua::ClassInfo& LuaClassOf(const Texture*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&Texture::width>("width"),
      lua::Property<&Texture::height>("height"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<Texture, bundle::BundleObject>("Texture", kMembers);
  return kClass;
}

}  // namespace ashen::render
