// Virtual cameras: following, state and the placement they inherit on a transition.
#include "platform/vcam/virtual_camera.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/vcam/virtual_camera_system.h"

namespace ashen::vcam {

engine::Transform* VirtualCamera::Follow() const {
  const auto target = follow_.lock();
  return target == nullptr ? nullptr : const_cast<engine::Transform*>(target.get());
}

void VirtualCamera::SetFollow(engine::Transform* target) {
  follow_ = target == nullptr ? std::weak_ptr<const engine::Transform>() : target->weak_from_this();
  if (target != nullptr && transposer_ != nullptr) transposer_->OnTargetAssigned(target->rotation());
}

Transposer& VirtualCamera::AddTransposer() {
  if (transposer_ == nullptr) {
    transposer_ = std::make_shared<Transposer>();
    if (const engine::Transform* target = Follow()) transposer_->OnTargetAssigned(target->rotation());
  }
  return *transposer_;
}

CameraState VirtualCamera::State() const {
  return CameraState{transform().position(), transform().rotation(), lens};
}

void VirtualCamera::OnTransitionFrom(VirtualCamera* from, bool /*fromOrthographic*/) {
  if (from == nullptr || !inheritPosition) return;
  transform().SetPosition(from->transform().position());
  transform().SetRotation(from->transform().rotation());
}

void VirtualCamera::UpdateFollow(float deltaTime) {
  const engine::Transform* target = Follow();
  if (target == nullptr || transposer_ == nullptr) return;
  transform().SetPosition(transposer_->Follow(transform().position(), target->position(), target->rotation(), deltaTime));
}

void VirtualCamera::OnEnable() { engine::Engine::Current().vcams().Add(*this); }

void VirtualCamera::OnDisable() { engine::Engine::Current().vcams().Remove(*this); }

}  // namespace ashen::vcam
