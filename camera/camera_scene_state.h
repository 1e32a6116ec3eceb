// The per-run state of the map's touch picking and screen blur: which game module owns the
// touch controller, the first controller made, and the stage camera's capture slot.
#pragma once

#include <memory>

#include "base/run_state.h"

namespace ashen {

class CaptureScreenBlur;
class TouchableController;
class TouchableControllerOwner;

struct CameraSceneState {
  static CameraSceneState& Current() { return RunState<CameraSceneState>::Current(); }

  // Set by the game's engine module when it wakes; empty before it exists and after it is gone.
  std::weak_ptr<TouchableControllerOwner> touchableOwner;
  std::weak_ptr<TouchableController> firstTouchableController;
  std::weak_ptr<CaptureScreenBlur> stageCapture;
};

}  // namespace ashen
