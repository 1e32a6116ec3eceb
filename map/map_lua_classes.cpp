#include "map/map_lua_classes.h"

#include "map/background_parameter.h"
#include "map/create_fog_texture.h"
#include "map/light_parameter.h"
#include "map/light_shadow_parameter.h"
#include "map/territory_gen.h"
#include "platform/engine/animation_curve.h"
#include "platform/lua/stack.h"
#include "platform/render/property_sheet.h"

namespace ashen {

lua::ClassList MapLuaClasses() {
  // The curve and the override block are engine types; the map is the first to hand them to
  // scripts, so they are listed here.
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<engine::AnimationCurve>,
      &lua::ClassOf<render::MaterialPropertyBlock>,
      &lua::ClassOf<CreateFogTexture>,
      &lua::ClassOf<TerritoryGen>,
      &lua::ClassOf<LightParameter>,
      &lua::ClassOf<LightShadowParameter>,
      &lua::ClassOf<BackgroundParameter>,
  };
  return kClasses;
}

}  // namespace ashen
