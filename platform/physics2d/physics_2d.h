// 2D physics queries against the colliders of the current engine's scenes: ray casts and box
// casts by layer mask. The colliders are static; nothing is simulated.
//
// Colliders follow their objects lazily: the first query of a frame brings every collider up to
// date with its transform, and SyncTransforms does so at once (for a caller that moves objects
// and casts within one frame). Adding, enabling, disabling, destroying a collider or changing its
// size, radius or offset is seen by the very next query, and so is a change of layer.
#pragma once

#include <glm/vec2.hpp>

#include <limits>
#include <vector>

#include "platform/engine/layer_mask.h"
#include "platform/lua/class_info.h"
#include "platform/physics2d/raycast_hit_2d.h"

namespace ashen::physics2d {

class Physics2D {
 public:
  static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

  // The nearest hit of a ray from `origin` along `direction` (need not be unit length) within
  // `distance`, on the layers of `layerMask`. A collider that contains the origin is hit at 0.
  // A zero direction finds only the colliders that contain the origin.
  static RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance = kUnlimited,
                              int layerMask = engine::LayerMask::kEverything);
  // Every hit of that ray, nearest first; colliders at one distance in the order they were added.
  static std::vector<RaycastHit2D> RaycastAll(glm::vec2 origin, glm::vec2 direction, float distance = kUnlimited,
                                              int layerMask = engine::LayerMask::kEverything);

  // A box of `size`, centred on `origin` and turned by `angle` degrees, moved along `direction`
  // by up to `distance`: the first collider it meets. Colliders it overlaps at the start are hit
  // at 0. Hits lie within about a hundredth of a unit of the exact contact.
  static RaycastHit2D BoxCast(glm::vec2 origin, glm::vec2 size, float angle, glm::vec2 direction,
                              float distance = kUnlimited, int layerMask = engine::LayerMask::kEverything);
  static std::vector<RaycastHit2D> BoxCastAll(glm::vec2 origin, glm::vec2 size, float angle, glm::vec2 direction,
                                              float distance = kUnlimited,
                                              int layerMask = engine::LayerMask::kEverything);

  // Brings every collider up to date with its object's transform now.
  static void SyncTransforms();
};

// The Lua surface of Physics2D (physics_2d_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Physics2D*);

}  // namespace ashen::physics2d
