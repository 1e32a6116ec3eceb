// Keeping the live cameras and brains, and the per-frame pass over the brains.
#include "platform/vcam/virtual_camera_system.h"

#include <algorithm>

#include "platform/vcam/virtual_camera.h"
#include "platform/vcam/virtual_camera_brain.h"

namespace ashen::vcam {

void VirtualCameraSystem::Add(VirtualCamera& camera) {
  Remove(camera);
  cameras_.push_back(&camera);
}

void VirtualCameraSystem::Remove(const VirtualCamera& camera) { std::erase(cameras_, &camera); }

void VirtualCameraSystem::Add(VirtualCameraBrain& brain) {
  Remove(brain);
  brains_.push_back(&brain);
}

void VirtualCameraSystem::Remove(const VirtualCameraBrain& brain) {
  std::erase(brains_, &brain);
  // A brain removed during the pass is not advanced after its removal.
  std::replace(advancing_.begin(), advancing_.end(), const_cast<VirtualCameraBrain*>(&brain),
               static_cast<VirtualCameraBrain*>(nullptr));
}

VirtualCamera* VirtualCameraSystem::HighestPriority() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* camera : cameras_) {
    if (best == nullptr || camera->priority >= best->priority) best = camera;
  }
  return best;
}

void VirtualCameraSystem::Advance(double deltaTime) {
  advancing_ = brains_;
  for (std::size_t i = 0; i < advancing_.size(); ++i) {
    if (advancing_[i] != nullptr) advancing_[i]->Advance(static_cast<float>(deltaTime));
  }
  advancing_.clear();
}

}  // namespace ashen::vcam
