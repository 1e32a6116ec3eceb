/*
 * Maps points and rays between world, viewport (0 to 1 across the camera's rectangle) and screen
 * pixels, and builds the view and projection matrices. Matrices and rays are computed afresh from
 * the current fields and transform. World to viewport goes through the matrices, while the way
 * back is built from the camera's axes, so a change to aspect, field of view or the +z forward
 * must be made in both.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/render/bounds.h"
#include "platform/render/render_texture.h"

namespace ashen::render {

// Negative when the plane lies behind the ray's origin. A ray parallel to the plane divides by
// zero, so the result is infinite or NaN.
float DistanceToPlane(const Ray& ray, const glm::vec3& normal, const glm::vec3& pointOnPlane) {
  return glm::dot(pointOnPlane - ray.origin, normal) / glm::dot(ray.direction, normal);
}

int Camera::targetWidth() const { return targetTexture != nullptr ? targetTexture->width() : engine::Screen::width(); }
int Camera::targetHeight() const {
  return targetTexture != nullptr ? targetTexture->height() : engine::Screen::height();
}

Rect Camera::pixelRect() const {
  const auto w = static_cast<float>(targetWidth());
  const auto h = static_cast<float>(targetHeight());
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
  if (aspect_ > 0.0f) return aspect_;
  const Rect pixels = pixelRect();
  return pixels.height > 0.0f ? pixels.width / pixels.height : 1.0f;
}

glm::mat4 Camera::projectionMatrix() const {
  if (orthographic) {
    const float halfWidth = orthographicSize * aspect();
    return glm::ortho(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClipPlane, farClipPlane);
  }
  return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::mat4 Camera::worldToCameraMatrix() const {
  // The object's placement without its scale; GL's eye space looks along -z, the camera along +z.
  const glm::mat4 world = transform().localToWorldMatrix();
  glm::mat4 placement(1.0f);
  for (int axis = 0; axis < 3; ++axis) placement[axis] = glm::vec4(glm::normalize(glm::vec3(world[axis])), 0.0f);
  placement[3] = world[3];
  return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(placement);
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
  const Rect pixels = pixelRect();
  return {(screen.x - pixels.x) / pixels.width, (screen.y - pixels.y) / pixels.height, screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
  const Rect pixels = pixelRect();
  return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height, viewport.z};
}

// The returned z is the depth in front of the camera in world units, not a clip depth; it is
// negative behind the camera.
glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 eye = worldToCameraMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projectionMatrix() * eye;
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  return {(ndc.x + 1.0f) * 0.5f, (ndc.y + 1.0f) * 0.5f, -eye.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
  const Ray ray = ViewportPointToRay(viewport);
  // The ray starts on the near plane; z counts from the camera along its forward axis.
  const glm::vec3 forward = glm::normalize(glm::vec3(transform().localToWorldMatrix()[2]));
  const glm::vec3 cameraPosition = transform().position();
  const float alongForward = glm::dot(ray.direction, forward);
  const float startDepth = glm::dot(ray.origin - cameraPosition, forward);
  // A slanted ray gains less depth per unit of length. For depth 10, a start at 0.3 and a forward
  // share of 0.8, it runs (10 - 0.3) / 0.8 = 12.125.
  return ray.GetPoint((viewport.z - startDepth) / alongForward);
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
  // Built from the camera's axes rather than by unprojecting, so that a ray along an axis has
  // exact zeros: a horizontal camera's centre ray is exactly parallel to the ground.
  const glm::mat4 world = transform().localToWorldMatrix();
  const glm::vec3 right = glm::normalize(glm::vec3(world[0]));
  const glm::vec3 up = glm::normalize(glm::vec3(world[1]));
  const glm::vec3 forward = glm::normalize(glm::vec3(world[2]));
  const glm::vec3 position(world[3]);
  const float x = viewport.x * 2.0f - 1.0f;
  const float y = viewport.y * 2.0f - 1.0f;
  if (orthographic) {
    const glm::vec3 origin =
        position + right * (x * orthographicSize * aspect()) + up * (y * orthographicSize) + forward * nearClipPlane;
    return {origin, forward};
  }
  const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
  // Its forward part is exactly 1, so scaling by the near distance lands on the near plane.
  // Normalising first would pull off-centre origins in front of that plane.
  const glm::vec3 towardNear = right * (x * halfHeight * aspect()) + up * (y * halfHeight) + forward;
  return {position + towardNear * nearClipPlane, glm::normalize(towardNear)};
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

// May keep a box that is out of view when its corners fall outside different planes.
bool Camera::InView(const Bounds& worldBounds, const glm::mat4& viewProjection) {
  const glm::vec3 low = worldBounds.min();
  const glm::vec3 high = worldBounds.max();
  // Outside when every corner lies beyond one and the same clip plane.
  std::array<int, 6> outside{};
  for (int corner = 0; corner < 8; ++corner) {
    // The bits of the index choose the corner: 5 is binary 101, so high x, low y, high z.
    const glm::vec3 point{corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z};
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    for (int axis = 0; axis < 3; ++axis) {
      // Comparing with w instead of dividing by it keeps corners behind a perspective camera,
      // where w is negative, from switching sides.
      if (clip[axis] < -clip.w) ++outside[static_cast<std::size_t>(axis * 2)];
      if (clip[axis] > clip.w) ++outside[static_cast<std::size_t>(axis * 2 + 1)];
    }
  }
  return std::none_of(outside.begin(), outside.end(), [](int count) { return count == 8; });
}

std::vector<Camera*> Camera::allCameras() {
  if (!engine::Engine::HasCurrent()) return {};
  auto cameras = engine::Engine::Current().FindObjectsOfType<Camera>();
  // Stable, so cameras of equal depth stay in the order the engine found them.
  std::stable_sort(cameras.begin(), cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cameras;
}

// Takes the first tagged camera in the engine's search order; depth plays no part.
Camera* Camera::main() {
  if (!engine::Engine::HasCurrent()) return nullptr;
  for (Camera* camera : engine::Engine::Current().FindObjectsOfType<Camera>()) {
    if (camera->gameObject().tag() == "MainCamera") return camera;
  }
  return nullptr;
}

}  // namespace ashen::render
