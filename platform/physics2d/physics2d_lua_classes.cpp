/*
 * Hands out a fixed table of lua::ClassOf functions, one for each 2D physics class in it, as a
 * class list.
 */
#include "platform/physics2d/physics2d_lua_classes.h"

#include "platform/lua/stack.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/physics2d/circle_collider_2d.h"
#include "platform/physics2d/collider_2d.h"
#include "platform/physics2d/physics_2d.h"

namespace ashen::physics2d {

lua::ClassList Physics2DLuaClasses() {
  // Static storage keeps the table alive after the return.
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<Collider2D>,
      &lua::ClassOf<BoxCollider2D>,
      &lua::ClassOf<CircleCollider2D>,
      &lua::ClassOf<Physics2D>,
  };
  return kClasses;
}

}  // namespace ashen::physics2d
