/*
 * Collects the map's component classes into one compile-time table and returns it as a list for
 * the engine's component factory; the camera image effects are not entered in it.
 */
#include "map/map_component_types.h"

#include "map/background_parameter.h"
#include "map/create_fog_texture.h"
#include "map/light_parameter.h"
#include "map/light_shadow_parameter.h"
#include "map/territory_gen.h"

namespace ashen {

engine::ComponentTypeList MapComponentTypes() {
  static constexpr engine::ComponentType kTypes[] = {
      engine::ComponentTypeOf<CreateFogTexture>(),
      engine::ComponentTypeOf<TerritoryGen>(),
      engine::ComponentTypeOf<LightParameter>(),
      engine::ComponentTypeOf<LightShadowParameter>(),
      engine::ComponentTypeOf<BackgroundParameter>(),
  };
  return kTypes;
}

}  // namespace ashen
