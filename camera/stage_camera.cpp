/*
 * The capture slot lives in the current scene state as a weak pointer, so it owns nothing, and
 * setting null empties it.
 */
#include "camera/stage_camera.h"

#include "camera/camera_scene_state.h"
#include "camera/capture_screen_blur.h"

namespace ashen {

CaptureScreenBlur* StageCamera::screenBlur() { return CameraSceneState::Current().stageCapture.lock().get(); }

void StageCamera::SetScreenBlur(CaptureScreenBlur* capture) {
  CameraSceneState::Current().stageCapture =
      capture != nullptr ? capture->weak<CaptureScreenBlur>() : std::weak_ptr<CaptureScreenBlur>();
}

}  // namespace ashen
