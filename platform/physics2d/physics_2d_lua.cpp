// The Lua surface of 2D ray casts: a hit crosses as {collider, point = {x, y}, normal = {x, y},
// distance, fraction}, and a ray that meets nothing gives nil.
#include "platform/physics2d/physics_2d.h"

#include <optional>
#include <vector>

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/physics2d/circle_collider_2d.h"

namespace ashen::lua {

template <>
struct Stack<physics2d::RaycastHit2D> {
  static void Push(lua_State* state, const physics2d::RaycastHit2D& hit) {
    lua_createtable(state, 0, 5);
    PushCollider(state, hit.collider);
    lua_setfield(state, -2, "collider");
    lua::Push(state, hit.point);
    lua_setfield(state, -2, "point");
    lua::Push(state, hit.normal);
    lua_setfield(state, -2, "normal");
    lua::Push(state, hit.distance);
    lua_setfield(state, -2, "distance");
    lua::Push(state, hit.fraction);
    lua_setfield(state, -2, "fraction");
  }

 private:
  // As its own shape's class, so that it equals the handle a script got for that collider and
  // shows that shape's members.
  static void PushCollider(lua_State* state, physics2d::Collider2D* collider) {
    if (auto* box = dynamic_cast<physics2d::BoxCollider2D*>(collider)) {
      lua::Push(state, box);
    } else if (auto* circle = dynamic_cast<physics2d::CircleCollider2D*>(collider)) {
      lua::Push(state, circle);
    } else {
      lua::Push(state, collider);
    }
  }
};

}  // namespace ashen::lua

namespace ashen::physics2d {
namespace {

float DistanceOr(std::optional<float> distance) { return distance.value_or(Physics2D::kUnlimited); }
int LayerMaskOr(std::optional<int> layerMask) { return layerMask.value_or(engine::LayerMask::kEverything); }

std::optional<RaycastHit2D> Raycast(glm::vec2 origin, glm::vec2 direction, std::optional<float> distance,
                                    std::optional<int> layerMask) {
  RaycastHit2D hit = Physics2D::Raycast(origin, direction, DistanceOr(distance), LayerMaskOr(layerMask));
  if (!hit) return std::nullopt;
  return hit;
}

std::vector<RaycastHit2D> RaycastAll(glm::vec2 origin, glm::vec2 direction, std::optional<float> distance,
                                     std::optional<int> layerMask) {
  return Physics2D::RaycastAll(origin, direction, DistanceOr(distance), LayerMaskOr(layerMask));
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const Physics2D*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&Raycast>("Raycast"),
      lua::Function<&RaycastAll>("RaycastAll"),
      lua::Function<&Physics2D::SyncTransforms>("SyncTransforms"),
  };
  static constexpr lua::ClassInfo kClass{"Physics2D", kMembers};
  return kClass;
}

}  // namespace ashen::physics2d
