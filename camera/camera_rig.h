// The map camera rig as the scene builds it: a "CameraController" object carrying the gesture
// input and the controller, the two virtual cameras, the 3D interface and building blur cameras,
// and the box collider of the inner view, with a brain put on the given map camera.
#pragma once

namespace ashen::render {
class Camera;
}

namespace ashen {

class CameraController;

CameraController& BuildCameraRig(render::Camera& innerCamera);

}  // namespace ashen
