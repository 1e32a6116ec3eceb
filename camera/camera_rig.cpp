// Building the map camera rig.
#include "camera/camera_rig.h"

#include <memory>
#include <string>

#include "camera/camera_controller.h"
#include "camera/custom_virtual_camera.h"
#include "platform/engine/game_object.h"
#include "platform/gesture/gesture_input.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/render/camera.h"
#include "platform/vcam/virtual_camera_brain.h"

namespace ashen {
namespace {

// The virtual cameras look down on the map at 45 degrees.
constexpr float kLookDownDegrees = 45;

// The returned reference outlives the local `object` handle, so the new object must be held
// elsewhere, as a child of the rig.
CustomVirtualCamera& MakeVirtualCamera(const std::string& name, engine::GameObject& rig) {
  auto object = engine::GameObject::Create(name, &rig);
  object->SetTag(CustomVirtualCamera::kMainTag);
  // Turning forward (0, 0, 1) by 45 degrees about x gives (0, -0.71, 0.71), so from (0, 20, -20)
  // the view line passes through the parent's origin. Change the offset and the angle together to
  // keep that.
  object->transform().localPosition = {0, 20, -20};
  object->transform().localRotation = glm::angleAxis(glm::radians(kLookDownDegrees), glm::vec3(1, 0, 0));
  auto* camera = object->AddComponent<CustomVirtualCamera>();
  camera->lens.modeOverride = vcam::LensOverride::Orthographic;
  return *camera;
}

render::Camera& MakeCamera(const std::string& name, engine::GameObject& rig, bool enabled) {
  auto object = engine::GameObject::Create(name, &rig);
  auto* camera = object->AddComponent<render::Camera>();
  camera->SetEnabled(enabled);
  return *camera;
}

}  // namespace

// The controller gets only weak handles to the parts made here.
CameraController& BuildCameraRig(render::Camera& innerCamera) {
  auto rig = engine::GameObject::Create("CameraController");
  auto* input = rig->AddComponent<gesture::GestureInput>();
  auto* controller = rig->AddComponent<CameraController>();
  controller->InnerCamera = innerCamera.weak<render::Camera>();
  auto* brain = innerCamera.gameObject().GetComponent<vcam::VirtualCameraBrain>();
  // An existing brain is reused, so the camera does not end up with two.
  if (brain == nullptr) brain = innerCamera.gameObject().AddComponent<vcam::VirtualCameraBrain>();
  // This also overwrites the blend of a reused brain: switching virtual cameras is an instant cut.
  brain->defaultBlend = {vcam::BlendStyle::Cut, 0};
  controller->InnerBrain = brain->weak<vcam::VirtualCameraBrain>();
  controller->vCameraBro = MakeVirtualCamera("vCameraBro", *rig).weak<vcam::VirtualCamera>();
  controller->vCameraSis = MakeVirtualCamera("vCameraSis", *rig).weak<vcam::VirtualCamera>();
  controller->UI3DCamera = MakeCamera("UI3DCamera", *rig, true).weak<render::Camera>();
  controller->BlurBuildCamera = MakeCamera("BlurBuildCamera", *rig, false).weak<render::Camera>();
  auto collider = engine::GameObject::Create("CameraCollider", rig.get());
  controller->mCameraCollider = collider->AddComponent<physics2d::BoxCollider2D>()->weak<physics2d::BoxCollider2D>();
  // Comes last, so the rig fields are already filled when gestures start to arrive.
  controller->SetGestureInput(input);
  return *controller;
}

}  // namespace ashen
