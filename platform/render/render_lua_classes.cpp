/*
 * Collects the addresses of the lua::ClassOf instantiations for the render types in one constant
 * table and hands it back as a ClassList.
 */
#include "platform/render/render_lua_classes.h"

#include "platform/lua/stack.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"

namespace ashen::render {

lua::ClassList RenderLuaClasses() {
  // Static storage keeps the table in place after the function returns, so a list that refers to
  // it stays valid.
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<Camera>,
      &lua::ClassOf<RenderTexture>,
      &lua::ClassOf<Mesh>,
      &lua::ClassOf<MeshFilter>,
      &lua::ClassOf<Renderer>,
      &lua::ClassOf<MeshRenderer>,
      &lua::ClassOf<SpriteRenderer>,
      &lua::ClassOf<Light>,
      &lua::ClassOf<ParticleSystem>,
  };
  return kClasses;
}

}  // namespace ashen::render
