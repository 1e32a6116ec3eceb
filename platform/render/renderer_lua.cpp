// The Lua surface of renderers: the material they draw with, their place in the transparent
// drawing order, and whether a camera drew them last frame.
#include "platform/render/renderer.h"

#include "platform/lua/class_binding.h"
#include "platform/render/material.h"

namespace ashen::render {

const lua::ClassInfo& LuaClassOf(const Renderer*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&Renderer::material>("material"),
      lua::Property<&Renderer::sharedMaterial, &Renderer::SetSharedMaterial>("sharedMaterial"),
      lua::Property<&Renderer::sortingLayer>("sortingLayer"),
      lua::Property<&Renderer::sortingOrder>("sortingOrder"),
      lua::Property<&Renderer::isVisible>("isVisible"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<Renderer, engine::Component>("Renderer", kMembers);
  return kClass;
}

}  // namespace ashen::render
