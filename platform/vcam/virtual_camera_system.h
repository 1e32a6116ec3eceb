// The virtual cameras and brains of one engine: which cameras are live, in the order they came
// live, and the brains the engine advances once per frame (after the tweens, before LateUpdate,
// so that late steps see this frame's view).
#pragma once

#include <vector>

namespace ashen::vcam {

class VirtualCamera;
class VirtualCameraBrain;

class VirtualCameraSystem {
 public:
  void Add(VirtualCamera& camera);
  void Remove(const VirtualCamera& camera);
  void Add(VirtualCameraBrain& brain);
  void Remove(const VirtualCameraBrain& brain);

  // The live camera of the highest priority; of equal ones, the one that came live last. Null
  // when none is live.
  VirtualCamera* HighestPriority() const;

  void Advance(double deltaTime);

 private:
  std::vector<VirtualCamera*> cameras_;
  std::vector<VirtualCameraBrain*> brains_;
  std::vector<VirtualCameraBrain*> advancing_;
};

}  // namespace ashen::vcam
