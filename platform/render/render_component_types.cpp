/*
 * Gathers the camera, mesh, sprite and light component types in one compile-time table, given
 * static storage so that its entries outlive the call that returns them.
 */
#include "platform/render/render_component_types.h"

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_renderer.h"

namespace ashen::render {

engine::ComponentTypeList RenderComponentTypes() {
  static constexpr engine::ComponentType kTypes[] = {
      engine::ComponentTypeOf<Camera>(),
      engine::ComponentTypeOf<MeshFilter>(),
      engine::ComponentTypeOf<MeshRenderer>(),
      engine::ComponentTypeOf<SpriteRenderer>(),
      engine::ComponentTypeOf<Light>(),
  };
  return kTypes;
}

}  // namespace ashen::render
