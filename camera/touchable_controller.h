// TouchableController: the registry of touchable scene objects, and the pick of a tap's ray
// against the 2D colliders of the "Building" layer.
#pragma once

#include <memory>
#include <unordered_map>

#include "platform/lua/class_info.h"
#include "platform/render/ray.h"

namespace ashen {

namespace engine {
class GameObject;
}
class TouchableObject;

class TouchableController : public std::enable_shared_from_this<TouchableController> {
 public:
  // How far a pick reaches along the ray, in world units.
  static constexpr float kPickDistance = 1000.0f;

  // A new controller; the first one of the run becomes `instance`.
  static std::shared_ptr<TouchableController> Make();
  static TouchableController* instance();

  // Kept for scripts; the pick does not read it.
  float distance = 10000.0f;
  // The last ray picked with, for debugging views.
  render::Ray testRay;

  void AddTouchObj(TouchableObject* obj);
  void RemoveTouchObj(TouchableObject* obj);
  // The registered object the ray picks, or null. Every hit is weighed in the order the physics
  // reports them, and the last naming rule that matches decides.
  TouchableObject* RayCast(const render::Ray& ray);

  TouchableObject* Find(const engine::GameObject* key) const;
  std::size_t registeredCount() const { return list_.size(); }

 private:
  TouchableController() = default;

  std::unordered_map<const engine::GameObject*, std::weak_ptr<TouchableObject>> list_;
};

const lua::ClassInfo& LuaClassOf(const TouchableController*);

}  // namespace ashen
