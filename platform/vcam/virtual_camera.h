// VirtualCamera: a camera the brain of a real camera may take its view from. The live one with
// the highest priority is taken; its placement is its object's, moved by its follow component
// when it has a target, and its lens is its own.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"
#include "platform/vcam/camera_state.h"
#include "platform/vcam/transposer.h"

namespace ashen::engine {
class Transform;
}

namespace ashen::vcam {

class VirtualCamera : public engine::Component {
 public:
  int priority = 10;
  LensSettings lens;
  // When the view blends to this camera, start from the outgoing camera's placement.
  bool inheritPosition = false;

  // The target the follow component keeps up with; null for none.
  engine::Transform* Follow() const;
  void SetFollow(engine::Transform* target);

  // The follow component, or null before one is added.
  Transposer* GetTransposer() const { return transposer_.get(); }
  // The follow component, made if there is none.
  Transposer& AddTransposer();

  // What this camera asks of the real camera as of its last update.
  CameraState State() const;

  // Called by the brain when the view turns to this camera from `from` (null when there was
  // none); `fromOrthographic` says whether the outgoing lens was orthographic. Placement
  // inheritance runs here; a derived camera adds its own rules and then calls this.
  virtual void OnTransitionFrom(VirtualCamera* from, bool fromOrthographic);

  // Moves the camera after its target, `deltaTime` seconds on (negative: jump there).
  void UpdateFollow(float deltaTime);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::weak_ptr<const engine::Transform> follow_;
  std::shared_ptr<Transposer> transposer_;
};

// The Lua surface of virtual cameras (virtual_camera_lua.cpp).
const lua::ClassInfo& LuaClassOf(const VirtualCamera*);

}  // namespace ashen::vcam
