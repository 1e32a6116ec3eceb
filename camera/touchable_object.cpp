#include "camera/touchable_object.h"

#include "camera/camera_scene_state.h"
#include "camera/touchable_controller.h"
#include "camera/touchable_controller_owner.h"
#include "platform/physics2d/collider_2d.h"

namespace ashen {
namespace {

// Only once the game's engine module exists is there a controller to join; asking for it makes it.
TouchableController* ModuleController() {
  const std::shared_ptr<TouchableControllerOwner> owner = CameraSceneState::Current().touchableOwner.lock();
  return owner != nullptr ? owner->touchableController() : nullptr;
}

}  // namespace

bool TouchableObject::touchEnabled() const {
  const auto collider = mTouchCollider.lock();
  return collider != nullptr && collider->enabled();
}

void TouchableObject::SetTouchEnabled(bool enabled) {
  if (const auto collider = mTouchCollider.lock()) collider->SetEnabled(enabled);
}

void TouchableObject::OnEnable() {
  if (TouchableController* controller = ModuleController()) controller->AddTouchObj(this);
}

void TouchableObject::OnDisable() {
  if (TouchableController* controller = ModuleController()) controller->RemoveTouchObj(this);
}

}  // namespace ashen
