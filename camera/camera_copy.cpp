// Copying one camera onto another.
#include "camera/camera_copy.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/render/camera.h"

namespace ashen {
namespace {

// Lens values are copied only when they differ by more than this, so an unchanged lens is not
// written every frame.
constexpr double kLensTolerance = 1e-10;

// Subtracting as doubles keeps the small difference exact. Neighbouring floats near 60 lie about
// 0.000004 apart, far above the tolerance, so even the smallest change there is copied.
void CopyIfDifferent(float source, float& own) {
  if (std::abs(static_cast<double>(source) - static_cast<double>(own)) > kLensTolerance) own = source;
}

}  // namespace

// Without a camera on this object `own_` stays empty: copyLens then does nothing, while
// copyPlacement still moves the object.
void CameraCopy::Awake() {
  if (auto* own = gameObject().GetComponent<render::Camera>()) own_ = own->weak<render::Camera>();
}

// Null drops the source, and LateUpdate then leaves the last copied values in place. The lens
// always waits for LateUpdate.
void CameraCopy::SetCamera(render::Camera* camera) {
  copyCamera_ = camera == nullptr ? std::weak_ptr<render::Camera>() : camera->weak<render::Camera>();
  if (camera != nullptr && SyncTransform) copyPlacement(*camera);
}

void CameraCopy::LateUpdate() {
  const auto source = copyCamera_.lock();
  if (source == nullptr) return;
  if (SyncTransform) copyPlacement(*source);
  copyLens(*source);
}

void CameraCopy::copyPlacement(const render::Camera& source) {
  transform().SetPosition(source.transform().position());
  transform().SetRotation(source.transform().rotation());
}

void CameraCopy::copyLens(const render::Camera& source) {
  const auto own = own_.lock();
  if (own == nullptr) return;
  CopyIfDifferent(source.nearClipPlane, own->nearClipPlane);
  CopyIfDifferent(source.farClipPlane, own->farClipPlane);
  CopyIfDifferent(source.fieldOfView, own->fieldOfView);
  // The aspect is reached through accessors, so the tolerance test works on a local copy and
  // SetAspect runs only when that copy changed.
  float aspect = own->aspect();
  CopyIfDifferent(source.aspect(), aspect);
  if (aspect != own->aspect()) own->SetAspect(aspect);
  CopyIfDifferent(source.orthographicSize, own->orthographicSize);
  if (source.enabled() != own->enabled()) own->SetEnabled(source.enabled());
}

}  // namespace ashen
