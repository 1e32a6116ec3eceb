// CaptureScreenBlur: grabs the image of the camera it sits on, shrinks and blurs it in two
// passes through the blur material, and hands the result to its one listener. Off until
// StartCapture; a one-shot capture turns itself off after one result, a continuous one releases
// each result when it makes the next.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"

namespace ashen {

namespace render {
class Camera;
class Material;
class RenderTexture;
}  // namespace render

class CaptureScreenBlur : public engine::Component {
 public:
  using BlurAction = std::function<void(const std::shared_ptr<render::RenderTexture>&)>;

  static constexpr std::string_view kMaterialPath = "Materials/BlurMat/BlurRT";
  static constexpr float kMinBlur = 1.0f;
  static constexpr float kMaxBlur = 2.0f;

  // The factor each pass divides the sides by: about 2.009 at blur 1, 2.052 at blur 2.
  static double ShrinkFactor(float blur);
  // The side after one pass at that factor, truncated.
  static int Shrunk(int side, double factor);

  float blur = kMinBlur;
  std::shared_ptr<render::RenderTexture> _rt;
  std::shared_ptr<render::RenderTexture> _rt1;
  bool onlyCaptureOnce = false;
  std::shared_ptr<render::Material> _material;
  bool canCapture = false;
  BlurAction OnCaptureBlur;

  void StartCapture(bool onlyOnce);
  void StopCapture();
  void SetBlurSize(float size);
  // The listener, known by `owner` (the backdrop, or the script's function) so that it can be
  // dropped by whoever set it.
  void SetOnBlurAction(BlurAction action, const void* owner);
  // Drops the listener if `owner` set it.
  void RemoveBlurAction(const void* owner);
  bool IsListener(const void* owner) const { return OnCaptureBlur && listenerOwner_ == owner; }
  // Gives back a result its listener no longer shows; the component forgets it if it is the
  // latest, so that the next capture does not release it a second time.
  void RecycleRenderTexture(const std::shared_ptr<render::RenderTexture>& rt);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void onImage(const std::shared_ptr<render::RenderTexture>& source,
               const std::shared_ptr<render::RenderTexture>& destination);
  void capture(const std::shared_ptr<render::RenderTexture>& source);
  void deliver();
  void loadMaterial();
  // The pass's target, made from the pool and drawn from `source` through the material.
  std::shared_ptr<render::RenderTexture> pass(const std::shared_ptr<render::RenderTexture>& source, int width,
                                              int height);

  std::weak_ptr<render::Camera> camera_;
  bool hooked_ = false;
  const void* listenerOwner_ = nullptr;
};

const lua::ClassInfo& LuaClassOf(const CaptureScreenBlur*);

}  // namespace ashen
