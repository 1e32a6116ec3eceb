// The Lua surface of sprite atlases: asset handles that scripts pass back to the framework.
#include "platform/render/sprite_atlas.h"

#include "platform/lua/class_binding.h"

namespace ashen::render {

const lua::ClassInfo& LuaClassOf(const SpriteAtlas*) {
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<SpriteAtlas, bundle::BundleObject>("SpriteAtlas", {});
  return kClass;
}

}  // namespace ashen::render
