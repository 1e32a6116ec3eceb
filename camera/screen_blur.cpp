/*
 * Enabling the backdrop requests a capture from the stage camera's capture component and registers
 * for the result; without that component it does nothing. The delivered texture reaches the
 * renderer through a property block, which the colour tween also writes to. Destruction
 * unregisters the callback and gives the texture back.
 */
#include "camera/screen_blur.h"

#include "camera/capture_screen_blur.h"
#include "camera/stage_camera.h"
#include "platform/engine/game_object.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/render/renderer.h"
#include "platform/tween/tweens.h"

namespace ashen {
namespace {

constexpr const char* kMainColor = "_MainColor";
const glm::vec4 kWhite{1.0f};

}  // namespace

void ScreenBlur::OnEnable() {
  CaptureScreenBlur* capture = StageCamera::screenBlur();
  if (capture == nullptr) return;
  capture->StartCapture(true);
  // The callback holds a weak pointer, so it neither keeps this component alive nor runs onBlur
  // after its end. The second argument, this, is the key OnDestroy uses to remove it.
  capture->SetOnBlurAction(
      [weakSelf = weak<ScreenBlur>()](const std::shared_ptr<render::RenderTexture>& rt) {
        if (const auto self = weakSelf.lock()) self->onBlur(rt);
      },
      this);
}

void ScreenBlur::onBlur(const std::shared_ptr<render::RenderTexture>& rt) {
  _rt = rt;
  auto* renderer = gameObject().GetComponent<render::Renderer>();
  if (renderer == nullptr) return;
  block_ = render::MaterialPropertyBlock();
  block_.SetTexture("_MainTex", rt);
  renderer->SetPropertyBlock(block_);
}

// The renderer's own value when it has one, else its material's.
glm::vec4 ScreenBlur::mainColor() const {
  const auto* renderer = gameObject().GetComponent<render::Renderer>();
  if (renderer == nullptr) return kWhite;
  if (renderer->propertyBlock().HasProperty(kMainColor)) return renderer->propertyBlock().GetColor(kMainColor);
  return renderer->sharedMaterial() != nullptr ? renderer->sharedMaterial()->GetColor(kMainColor) : kWhite;
}

void ScreenBlur::setMainColor(const glm::vec4& color) {
  auto* renderer = gameObject().GetComponent<render::Renderer>();
  if (renderer == nullptr) return;
  // The block still holds the texture set by onBlur, so a colour step passes both on together.
  block_.SetColor(kMainColor, color);
  renderer->SetPropertyBlock(block_);
}

void ScreenBlur::DoColorTween() {
  if (isFade) endColor = mainColor();
  tween::To<glm::vec4>([this] { return mainColor(); }, [this](const glm::vec4& color) { setMainColor(color); }, kWhite,
                       fadeTime)
      .SetTarget(weak<ScreenBlur>());
}

void ScreenBlur::OnDestroy() {
  CaptureScreenBlur* capture = StageCamera::screenBlur();
  // The capture component takes the texture back while it exists; otherwise a texture that was
  // received is released directly as a temporary one.
  if (capture != nullptr) {
    capture->RemoveBlurAction(this);
    capture->RecycleRenderTexture(_rt);
  } else if (_rt != nullptr) {
    render::RenderTexture::ReleaseTemporary(_rt);
  }
  _rt = nullptr;
}

}  // namespace ashen
