/*
 * Keeps a map from scene objects to the touchables on them and turns a tap's ray into one of those
 * touchables. A pick gathers the colliders hit, takes the parent and grandparent of each, and runs
 * them through a fixed rule table; the object a matching rule names is then looked up in the map.
 * The map and the run state's slot for the first controller both hold weak references, so neither
 * keeps anything alive.
 */
#include "camera/touchable_controller.h"

#include <array>
#include <string_view>

#include "camera/camera_scene_state.h"
#include "camera/touchable_object.h"
#include "platform/engine/game_object.h"
#include "platform/engine/layer_mask.h"
#include "platform/physics2d/collider_2d.h"
#include "platform/physics2d/physics_2d.h"

namespace ashen {
namespace {

// The objects around a hit collider that the naming rules look at; parent and grandparent may
// be missing, and a rule that looks one up then finds nothing.
struct HitFamily {
  const engine::GameObject& collider;
  const engine::GameObject* parent;
  const engine::GameObject* grandparent;
};

// A substring test, so the part may stand anywhere in the name; a missing object never matches.
bool NameContains(const engine::GameObject* object, std::string_view part) {
  return object != nullptr && object->name().find(part) != std::string::npos;
}

struct NamingRule {
  bool (*matches)(const HitFamily&);
  const engine::GameObject* (*key)(const HitFamily&);
};

const engine::GameObject* ParentOf(const HitFamily& hit) { return hit.parent; }
const engine::GameObject* GrandparentOf(const HitFamily& hit) { return hit.grandparent; }

// How the map content names what a tap can select, in the order they are weighed.
constexpr std::array<NamingRule, 4> kNamingRules{{
    {[](const HitFamily& hit) { return NameContains(hit.parent, "slot"); }, &ParentOf},
    {[](const HitFamily& hit) { return hit.collider.name() == "Collider"; }, &ParentOf},
    {[](const HitFamily& hit) { return NameContains(hit.grandparent, "building_"); }, &GrandparentOf},
    {[](const HitFamily& hit) { return NameContains(&hit.collider, "LockTouch"); }, &ParentOf},
}};

}  // namespace

std::shared_ptr<TouchableController> TouchableController::Make() {
  // The constructor is private, which rules out make_shared.
  std::shared_ptr<TouchableController> made(new TouchableController());
  CameraSceneState& state = CameraSceneState::Current();
  // A living first controller is never replaced; once it has been destroyed, the next one made
  // takes the slot.
  if (state.firstTouchableController.expired()) state.firstTouchableController = made;
  return made;
}

TouchableController* TouchableController::instance() {
  // The pointer is borrowed, since the temporary shared pointer ends here; null when no controller
  // is alive.
  return CameraSceneState::Current().firstTouchableController.lock().get();
}

void TouchableController::AddTouchObj(TouchableObject* obj) {
  if (obj == nullptr) return;
  // An object that already has an entry keeps it, so a second touchable on it does not take over.
  list_.try_emplace(&obj->gameObject(), obj->weak<TouchableObject>());
}

void TouchableController::RemoveTouchObj(TouchableObject* obj) {
  if (obj == nullptr) return;
  list_.erase(&obj->gameObject());
}

TouchableObject* TouchableController::Find(const engine::GameObject* key) const {
  if (key == nullptr) return nullptr;
  const auto found = list_.find(key);
  return found == list_.end() ? nullptr : found->second.lock().get();
}

TouchableObject* TouchableController::RayCast(const render::Ray& ray) {
  // Stored before the query, so a tap that hits nothing is kept too.
  testRay = ray;
  static const int kBuildingMask = engine::LayerMask::GetMask({"Building"});
  TouchableObject* result = nullptr;
  // Only x and y reach the 2D query. A ray along z, direction (0, 0, 1), becomes (0, 0) there and
  // tests the tapped point itself.
  for (const physics2d::RaycastHit2D& hit :
       physics2d::Physics2D::RaycastAll({ray.origin.x, ray.origin.y}, {ray.direction.x, ray.direction.y},
                                        kPickDistance, kBuildingMask)) {
    const engine::GameObject& collider = hit.collider->gameObject();
    const engine::GameObject* parent = collider.parent();
    const HitFamily family{collider, parent, parent != nullptr ? parent->parent() : nullptr};
    for (const NamingRule& rule : kNamingRules) {
      // Assigned even when the lookup fails, so a later match on an unregistered object clears an
      // earlier find.
      if (rule.matches(family)) result = Find(rule.key(family));
    }
  }
  return result;
}

}  // namespace ashen
