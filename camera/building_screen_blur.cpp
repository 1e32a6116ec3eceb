/*
 * Shows a blurred capture of a camera on this object's renderer while a building is focused.
 * StartCapture registers a callback with the camera's CaptureScreenBlur; each texture it delivers
 * reaches onBlur, which puts it on the renderer, keeps it in _rt and then raises BlurEvent. Other
 * components are held weakly and locked at each use, so calls made after they are gone do nothing.
 * OnDestroy takes the callback back and hands over the last texture.
 */
#include "camera/building_screen_blur.h"

#include "camera/capture_screen_blur.h"
#include "camera/stage_camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/guarded_call.h"
#include "platform/render/camera.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace ashen {
namespace {

// Changes some of the renderer's own values, keeping the others.
template <typename Change>
void ChangeOwnValues(render::Renderer& renderer, Change change) {
  render::MaterialPropertyBlock block;
  renderer.GetPropertyBlock(block);
  change(block);
  renderer.SetPropertyBlock(block);
}

}  // namespace

void BuildingScreenBlur::Awake() {
  engine::GameObject* parent = gameObject().parent();
  if (parent == nullptr) return;
  // Without a parent or a child of it called "Mask", the reference stays empty and SetMaskTexture
  // does nothing.
  if (engine::GameObject* sibling = parent->FindChild("Mask")) mask = sibling->weak_from_this();
}

void BuildingScreenBlur::StartCapture(render::Camera* camera) {
  gameObject().SetActive(true);
  const engine::GameObject* parent = gameObject().parent();
  const engine::GameObject* grandparent = parent != nullptr ? parent->parent() : nullptr;
  auto* found = grandparent != nullptr ? grandparent->GetComponent<render::Camera>() : nullptr;
  blurCamera = found != nullptr ? found->weak<render::Camera>() : std::weak_ptr<render::Camera>();
  auto* capture = camera != nullptr ? camera->gameObject().GetComponent<CaptureScreenBlur>() : nullptr;
  // Emptied when the camera has no capture component, so StopCapture and SetBlurSize can't reach
  // the capture of an earlier start.
  captureScreenBlur = capture != nullptr ? capture->weak<CaptureScreenBlur>() : std::weak_ptr<CaptureScreenBlur>();
  if (capture == nullptr) return;
  // The callback holds only a weak reference, as the capture may outlive this component; `this` is
  // the key that OnDestroy passes to RemoveBlurAction.
  capture->SetOnBlurAction(
      [weakSelf = weak<BuildingScreenBlur>()](const std::shared_ptr<render::RenderTexture>& rt) {
        if (const auto self = weakSelf.lock()) self->onBlur(rt);
      },
      this);
  capture->StartCapture(false);
}

void BuildingScreenBlur::StopCapture() {
  gameObject().SetActive(false);
  if (const auto capture = captureScreenBlur.lock()) capture->StopCapture();
}

void BuildingScreenBlur::SetBlurSize(float size) {
  if (const auto capture = captureScreenBlur.lock()) capture->SetBlurSize(size);
}

void BuildingScreenBlur::SetMaskTexture(const std::shared_ptr<render::Texture>& texture) {
  const auto maskObject = mask.lock();
  auto* renderer = maskObject != nullptr ? maskObject->GetComponent<render::Renderer>() : nullptr;
  if (renderer == nullptr) return;
  ChangeOwnValues(*renderer, [&](render::MaterialPropertyBlock& block) {
    block.SetTexture("_MainTex", texture);
    block.SetColor("_Color", {1.0f, 1.0f, 1.0f, kMaskAlpha});
  });
}

void BuildingScreenBlur::onBlur(const std::shared_ptr<render::RenderTexture>& rt) {
  if (auto* renderer = gameObject().GetComponent<render::Renderer>()) {
    ChangeOwnValues(*renderer, [&](render::MaterialPropertyBlock& block) { block.SetTexture("_MainTex", rt); });
  }
  // Stored before the event, so a handler that reads _rt gets the new texture.
  _rt = rt;
  if (BlurEvent) engine::RunGuarded([this] { BlurEvent(); });
}

// The capture this backdrop listened to is the one it leaves, and the stage camera's too.
void BuildingScreenBlur::OnDestroy() {
  const std::shared_ptr<CaptureScreenBlur> inUse = captureScreenBlur.lock();
  // The first live capture receives the texture and the exchange empties _rt, so the second gets
  // null. With neither alive, the texture is released below.
  for (CaptureScreenBlur* capture : {inUse.get(), StageCamera::screenBlur()}) {
    if (capture == nullptr) continue;
    capture->RemoveBlurAction(this);
    capture->RecycleRenderTexture(std::exchange(_rt, nullptr));
  }
  if (_rt != nullptr) render::RenderTexture::ReleaseTemporary(std::exchange(_rt, nullptr));
}

}  // namespace ashen
