// VirtualCameraBrain: sits on a real camera and gives it the view of the live virtual camera of
// the highest priority. When that camera changes, the view cuts or blends to the new one over
// the blend's time and ease, and the incoming camera's transition hook runs first.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"
#include "platform/vcam/camera_state.h"

namespace ashen::render {
class Camera;
}

namespace ashen::vcam {

class VirtualCamera;

enum class BlendStyle : std::uint8_t { Cut, EaseInOut, EaseIn, EaseOut, Linear };

struct BlendDefinition {
  BlendStyle style = BlendStyle::EaseInOut;
  float time = 2.0f;  // seconds

  bool IsCut() const { return style == BlendStyle::Cut || time <= 0; }
  // The share of the blend done at `t` of its time (0..1).
  float Weight(float t) const;
};

class VirtualCameraBrain : public engine::Component {
 public:
  BlendDefinition defaultBlend;

  // The view given to the camera in the last pass.
  const CameraState& CurrentState() const { return output_; }
  // The virtual camera the view is on (or blending to); null when none is live.
  VirtualCamera* ActiveCamera() const;
  bool IsBlending() const { return blending_; }
  // The camera this brain drives: the one on its own object.
  render::Camera* OutputCamera() const;

  // One pass: choose the camera, follow, blend, and write the view to the camera.
  void Advance(float deltaTime);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void turnTo(VirtualCamera* incoming, bool cameraOrthographic);
  CameraState blendSource();
  void apply(render::Camera& camera) const;

  std::weak_ptr<VirtualCamera> active_;
  // What the view blends away from: the outgoing camera while it lives (its last state after),
  // or the view as it stood when a blend was cut short by another.
  std::weak_ptr<VirtualCamera> blendFrom_;
  CameraState blendFromState_;
  float blendElapsed_ = 0;
  float blendTime_ = 0;
  BlendStyle blendStyle_ = BlendStyle::Cut;
  bool blending_ = false;
  bool hasOutput_ = false;
  CameraState output_;
};

// The Lua surface of brains (virtual_camera_brain_lua.cpp).
const lua::ClassInfo& LuaClassOf(const VirtualCameraBrain*);

}  // namespace ashen::vcam
