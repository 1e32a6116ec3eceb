// BuildingScreenBlur: the backdrop behind a focused building, showing a continuous blurred
// capture of the map camera for as long as the building stays focused.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"

namespace ashen {

namespace render {
class Camera;
class RenderTexture;
class Texture;
}  // namespace render
class CaptureScreenBlur;

class BuildingScreenBlur : public engine::Component {
 public:
  // Opacity of the mask over the building: 150 of 255.
  static constexpr float kMaskAlpha = 150.0f / 255.0f;

  // Raised after each new capture is shown.
  std::function<void()> BlurEvent;
  std::weak_ptr<render::Camera> blurCamera;
  std::weak_ptr<engine::GameObject> mask;
  std::weak_ptr<CaptureScreenBlur> captureScreenBlur;
  std::shared_ptr<render::RenderTexture> _rt;

  // Shows the backdrop and starts a continuous capture on `camera`'s capture component.
  void StartCapture(render::Camera* camera);
  void StopCapture();
  void SetBlurSize(float size);
  void SetMaskTexture(const std::shared_ptr<render::Texture>& texture);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void onBlur(const std::shared_ptr<render::RenderTexture>& rt);
};

const lua::ClassInfo& LuaClassOf(const BuildingScreenBlur*);

}  // namespace ashen
