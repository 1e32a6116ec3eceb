// CameraCopy: makes the camera on its object follow another one's lens and enabled state, and
// with SyncTransform its placement too, once per frame (late, so it sees the frame's view).
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"

namespace ashen::render {
class Camera;
}

namespace ashen {

class CameraCopy : public engine::Component {
 public:
  bool SyncTransform = false;

  render::Camera* Camera() const { return copyCamera_.lock().get(); }
  // Stores the camera to copy; with SyncTransform its placement is copied at once.
  void SetCamera(render::Camera* camera);

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  void copyPlacement(const render::Camera& source);
  void copyLens(const render::Camera& source);

  std::weak_ptr<render::Camera> copyCamera_;
  std::weak_ptr<render::Camera> own_;
};

// The Lua surface of the copy (camera_copy_lua.cpp).
const lua::ClassInfo& LuaClassOf(const CameraCopy*);

}  // namespace ashen
