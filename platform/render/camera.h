// Camera: a view of the scene, drawn by the frame renderer into its target texture or the screen
// target. It looks along its object's +z with +y up; screen points are in pixels from the bottom
// left of its target, viewport points in 0..1 of its viewport rect, z the distance in front.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"
#include "platform/render/ray.h"
#include "platform/render/rect.h"

namespace ashen::render {

class RenderTexture;
struct Bounds;

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public engine::Component {
 public:
  // Called after the camera has drawn into `source`; draws the result into `destination` (with
  // Graphics::Blit, say). Both are valid for the call only.
  using PostProcess = std::function<void(const std::shared_ptr<RenderTexture>& source,
                                         const std::shared_ptr<RenderTexture>& destination)>;

  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units
  float fieldOfView = 60.0f;      // vertical, in degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Rect rect{0.0f, 0.0f, 1.0f, 1.0f};  // the viewport, in fractions of the target
  float depth = 0.0f;                 // cameras draw in increasing depth
  int cullingMask = -1;               // the layers drawn: bit n for layer n
  std::shared_ptr<RenderTexture> targetTexture;
  PostProcess postProcess;

  // The width / height of the viewport unless set; ResetAspect goes back to that.
  float aspect() const;
  void SetAspect(float aspect) { aspect_ = aspect; }
  void ResetAspect() { aspect_ = 0.0f; }

  // The target's size: the target texture's, else the screen's.
  int targetWidth() const;
  int targetHeight() const;
  // The viewport in pixels of the target.
  Rect pixelRect() const;

  glm::mat4 projectionMatrix() const;
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // The world point at viewport (x, y) and z in front of the camera.
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  // From the near plane through the viewport or screen point; z is ignored.
  Ray ViewportPointToRay(const glm::vec3& viewport) const;
  Ray ScreenPointToRay(const glm::vec3& screen) const;

  // True when the box (in world space) may be seen: some part inside the view volume.
  bool CanSee(const Bounds& worldBounds) const { return InView(worldBounds, viewProjectionMatrix()); }
  // The same test against a view-projection worked out once for many boxes.
  static bool InView(const Bounds& worldBounds, const glm::mat4& viewProjection);
  bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer & 1) != 0; }

  // The enabled cameras of the current engine, in drawing order (depth, then creation).
  static std::vector<Camera*> allCameras();
  // The first enabled camera tagged "MainCamera", or null.
  static Camera* main();

 private:
  float aspect_ = 0.0f;
};

// The Lua surface of Camera (camera_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Camera*);

}  // namespace ashen::render
