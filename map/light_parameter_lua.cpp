// Client.LightParameter: light:SetLightIntensity(intensity).
#include "map/light_parameter.h"

#include "platform/lua/class_binding.h"

namespace ashen {

// The light itself is not exposed here; scripts pass through SetLightIntensity, which handles an
// object without one.
const lua::ClassInfo& LuaClassOf(const LightParameter*) {
  static constexpr lua::Member kMembers[] = {
      lua::Method<&LightParameter::SetLightIntensity>("SetLightIntensity"),
  };
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<LightParameter, engine::Component>("LightParameter", kMembers);
  // Static storage keeps the returned reference valid.
  return kClass;
}

}  // namespace ashen
