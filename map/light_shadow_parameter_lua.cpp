// Client.LightShadowParameter: showing or hiding the map's shadow colour, and the two
// conveniences for per-renderer overrides.
#include "map/light_shadow_parameter.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const LightShadowParameter*) {
  // The colours and IsShowShadow are plain fields: writing one from a script does not update the
  // global "_shadowColor". SetIsLightAlpha must be called afterwards to publish the chosen colour,
  // and it overwrites IsShowShadow with its argument.
  static constexpr lua::Member kMembers[] = {
      lua::Method<&LightShadowParameter::SetIsLightAlpha>("SetIsLightAlpha"),
      lua::Property<&LightShadowParameter::ShadowColor>("ShadowColor"),
      lua::Property<&LightShadowParameter::hideColor>("hideColor"),
      lua::Property<&LightShadowParameter::IsShowShadow>("IsShowShadow"),
      lua::Function<&LightShadowParameter::NewMaterialProperty>("NewMaterialProperty"),
      lua::Function<&LightShadowParameter::GetSpecialProperID>("GetSpecialProperID"),
  };
  // The last two entries are static functions, so they need no component instance.
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<LightShadowParameter, engine::Component>("LightShadowParameter", kMembers);
  return kClass;
}

}  // namespace ashen
