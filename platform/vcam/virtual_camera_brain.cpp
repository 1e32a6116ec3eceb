// Choosing, blending and applying the view of a real camera.
#include "platform/vcam/virtual_camera_brain.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/tween/ease.h"
#include "platform/vcam/virtual_camera.h"
#include "platform/vcam/virtual_camera_system.h"

namespace ashen::vcam {
namespace {

tween::Ease EaseOf(BlendStyle style) {
  switch (style) {
    case BlendStyle::EaseIn: return tween::Ease::InQuad;
    case BlendStyle::EaseOut: return tween::Ease::OutQuad;
    case BlendStyle::Linear: return tween::Ease::Linear;
    case BlendStyle::Cut:
    case BlendStyle::EaseInOut: break;
  }
  return tween::Ease::InOutQuad;
}

}  // namespace

float BlendDefinition::Weight(float t) const {
  if (IsCut()) return 1.0f;
  return static_cast<float>(tween::EaseValue(EaseOf(style), std::clamp(t, 0.0f, 1.0f)));
}

VirtualCamera* VirtualCameraBrain::ActiveCamera() const { return active_.lock().get(); }

render::Camera* VirtualCameraBrain::OutputCamera() const { return gameObject().GetComponent<render::Camera>(); }

void VirtualCameraBrain::OnEnable() { engine::Engine::Current().vcams().Add(*this); }

void VirtualCameraBrain::OnDisable() { engine::Engine::Current().vcams().Remove(*this); }

void VirtualCameraBrain::Advance(float deltaTime) {
  render::Camera* camera = OutputCamera();
  VirtualCamera* live = engine::Engine::Current().vcams().HighestPriority();
  const bool orthographic = camera != nullptr && camera->orthographic;
  const bool turned = live != ActiveCamera();
  if (turned) turnTo(live, orthographic);
  if (live == nullptr) return;
  live->UpdateFollow(turned && !blending_ ? -1.0f : deltaTime);
  if (blending_) {
    if (auto from = blendFrom_.lock(); from != nullptr && from.get() != live) from->UpdateFollow(deltaTime);
    blendElapsed_ += deltaTime;
    if (blendElapsed_ >= blendTime_) blending_ = false;
  }
  output_ = blending_ ? Blend(blendSource(), live->State(),
                              BlendDefinition{blendStyle_, blendTime_}.Weight(blendElapsed_ / blendTime_))
                      : live->State();
  hasOutput_ = true;
  if (camera != nullptr) apply(*camera);
}

void VirtualCameraBrain::turnTo(VirtualCamera* incoming, bool cameraOrthographic) {
  const std::shared_ptr<VirtualCamera> outgoing = active_.lock();
  if (incoming != nullptr) {
    const bool fromOrthographic = outgoing != nullptr && outgoing->lens.IsOrthographic(cameraOrthographic);
    incoming->OnTransitionFrom(outgoing.get(), fromOrthographic);
  }
  const bool blend = incoming != nullptr && outgoing != nullptr && hasOutput_ && !defaultBlend.IsCut();
  if (blend) {
    // A blend cut short starts the next one from the view as it stands.
    blendFromState_ = blending_ ? output_ : outgoing->State();
    blendFrom_ = blending_ ? std::weak_ptr<VirtualCamera>() : outgoing->weak<VirtualCamera>();
    blendElapsed_ = 0;
    blendTime_ = defaultBlend.time;
    blendStyle_ = defaultBlend.style;
  }
  blending_ = blend;
  active_ = incoming == nullptr ? std::weak_ptr<VirtualCamera>() : incoming->weak<VirtualCamera>();
}

CameraState VirtualCameraBrain::blendSource() {
  if (auto from = blendFrom_.lock()) blendFromState_ = from->State();
  return blendFromState_;
}

void VirtualCameraBrain::apply(render::Camera& camera) const {
  camera.transform().SetPosition(output_.position);
  camera.transform().SetRotation(output_.rotation);
  camera.orthographicSize = output_.lens.orthographicSize;
  camera.fieldOfView = output_.lens.fieldOfView;
  camera.nearClipPlane = output_.lens.nearClipPlane;
  camera.farClipPlane = output_.lens.farClipPlane;
  if (output_.lens.modeOverride != LensOverride::None) {
    camera.orthographic = output_.lens.modeOverride == LensOverride::Orthographic;
  }
}

}  // namespace ashen::vcam
