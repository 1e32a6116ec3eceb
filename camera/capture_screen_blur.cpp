#include "camera/capture_screen_blur.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/guarded_call.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "resource/res_mgr.h"

namespace ashen {

double CaptureScreenBlur::ShrinkFactor(float blur) {
  const double b = blur;
  return b / (b + 0.1) + 1.1;
}

int CaptureScreenBlur::Shrunk(int side, double factor) { return static_cast<int>(side / factor); }

void CaptureScreenBlur::Awake() {
  if (auto* camera = gameObject().GetComponent<render::Camera>()) camera_ = camera->weak<render::Camera>();
  SetEnabled(false);
}

void CaptureScreenBlur::Start() { loadMaterial(); }

void CaptureScreenBlur::OnEnable() {
  const auto camera = camera_.lock();
  if (camera == nullptr) return;
  camera->postProcess = [weakSelf = weak<CaptureScreenBlur>()](const std::shared_ptr<render::RenderTexture>& source,
                                                                 const std::shared_ptr<render::RenderTexture>& target) {
    if (const auto self = weakSelf.lock()) self->onImage(source, target);
  };
  hooked_ = true;
}

// Only a hook this component set is taken away: disabling it on waking must not clear another's.
void CaptureScreenBlur::OnDisable() {
  const auto camera = camera_.lock();
  if (camera != nullptr && hooked_) camera->postProcess = nullptr;
  hooked_ = false;
}

// A result its listener still shows is the listener's to give back.
void CaptureScreenBlur::OnDestroy() {
  if (!OnCaptureBlur) RecycleRenderTexture(std::exchange(_rt, nullptr));
  RecycleRenderTexture(std::exchange(_rt1, nullptr));
}

void CaptureScreenBlur::StartCapture(bool onlyOnce) {
  onlyCaptureOnce = onlyOnce;
  canCapture = true;
  SetEnabled(true);
}

void CaptureScreenBlur::StopCapture() {
  _rt = nullptr;  // the listener holds it now, and recycles it
  canCapture = false;
  SetEnabled(false);
  OnCaptureBlur = nullptr;
  listenerOwner_ = nullptr;
}

void CaptureScreenBlur::SetBlurSize(float size) { blur = std::clamp(size, kMinBlur, kMaxBlur); }

void CaptureScreenBlur::SetOnBlurAction(BlurAction action, const void* owner) {
  OnCaptureBlur = std::move(action);
  listenerOwner_ = owner;
}

void CaptureScreenBlur::RemoveBlurAction(const void* owner) {
  if (listenerOwner_ != owner) return;
  OnCaptureBlur = nullptr;
  listenerOwner_ = nullptr;
}

void CaptureScreenBlur::RecycleRenderTexture(const std::shared_ptr<render::RenderTexture>& rt) {
  const std::shared_ptr<render::RenderTexture> released = rt;  // rt may be _rt itself
  if (released == nullptr) return;
  if (released == _rt) _rt = nullptr;
  render::RenderTexture::ReleaseTemporary(released);
}

// A content update may have left a broken copy of the material's bundle in the document folder:
// without it the next load reads the in-app copy.
void CaptureScreenBlur::loadMaterial() {
  _material = ResMgr::LoadMaterialSync(kMaterialPath);
  if (_material != nullptr) return;
  ResMgr::DeleteAsset(kMaterialPath);
  _material = ResMgr::LoadMaterialSync(kMaterialPath);
}

void CaptureScreenBlur::onImage(const std::shared_ptr<render::RenderTexture>& source,
                                const std::shared_ptr<render::RenderTexture>& destination) {
  if (!canCapture) {
    render::Graphics::Blit(source, destination);
    SetEnabled(false);
    return;
  }
  capture(source);
}

void CaptureScreenBlur::capture(const std::shared_ptr<render::RenderTexture>& source) {
  const int width = engine::Screen::width();
  const int height = engine::Screen::height();
  if (_material == nullptr) loadMaterial();
  if (_material != nullptr) _material->SetFloat("_Offset", blur);
  RecycleRenderTexture(std::exchange(_rt, nullptr));
  const double factor = ShrinkFactor(blur);
  const int firstWidth = Shrunk(width, factor);
  const int firstHeight = Shrunk(height, factor);
  _rt1 = pass(source, firstWidth, firstHeight);
  _rt = pass(_rt1, Shrunk(firstWidth, factor), Shrunk(firstHeight, factor));
  RecycleRenderTexture(std::exchange(_rt1, nullptr));
  deliver();
  if (onlyCaptureOnce) canCapture = false;
}

std::shared_ptr<render::RenderTexture> CaptureScreenBlur::pass(const std::shared_ptr<render::RenderTexture>& source,
                                                               int width, int height) {
  auto target = render::RenderTexture::GetTemporary(width, height, 0);
  render::Graphics::Blit(source, target, _material.get());
  return target;
}

// A result nobody listens to goes back to the pool at once: no one else would ever release it.
void CaptureScreenBlur::deliver() {
  if (!OnCaptureBlur) {
    RecycleRenderTexture(std::exchange(_rt, nullptr));
    return;
  }
  const BlurAction listener = OnCaptureBlur;
  engine::RunGuarded([&] { listener(_rt); });
}

}  // namespace ashen
