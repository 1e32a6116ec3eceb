// The Lua surface of lights: colour ({r, g, b, a}), intensity, reach and shadow strength.
#include "platform/render/light.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen::render {

const lua::ClassInfo& LuaClassOf(const Light*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&Light::type>("type"),
      lua::Property<&Light::color>("color"),
      lua::Property<&Light::range>("range"),
      lua::Property<&Light::intensity, &Light::SetIntensity>("intensity"),
      lua::Property<&Light::shadowStrength, &Light::SetShadowStrength>("shadowStrength"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<Light, engine::Component>("Light", kMembers);
  return kClass;
}

}  // namespace ashen::render
