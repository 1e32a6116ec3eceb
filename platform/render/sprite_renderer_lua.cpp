// The Lua surface of sprite renderers: the sprite they show and its tint ({r, g, b, a}).
#include "platform/render/sprite_renderer.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"
#include "platform/render/sprite.h"

namespace ashen::render {

const lua::ClassInfo& LuaClassOf(const SpriteRenderer*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&SpriteRenderer::sprite>("sprite"),
      lua::Property<&SpriteRenderer::color>("color"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<SpriteRenderer, Renderer>("SpriteRenderer", kMembers);
  return kClass;
}

}  // namespace ashen::render
