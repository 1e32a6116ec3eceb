// TouchableObject: marks a scene object as selectable by a tap. While enabled it is registered
// with the game module's touch controller, keyed by its scene object.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"

namespace ashen {

namespace physics2d {
class Collider2D;
}

class TouchableObject : public engine::Component {
 public:
  // The collider a tap's ray hits, wired by the scene.
  std::weak_ptr<physics2d::Collider2D> mTouchCollider;

  // The collider's enabled state; false without a collider.
  bool touchEnabled() const;
  void SetTouchEnabled(bool enabled);
  engine::GameObject& key() const { return gameObject(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

const lua::ClassInfo& LuaClassOf(const TouchableObject*);

}  // namespace ashen
