// CameraController: the component that owns the map camera rig. It turns the touch gestures into
// the events Lua subscribes to, zooms the inner (orthographic) view by pinching, and gives Lua
// the geometry it moves the camera with: screen-to-ground projection, the ground footprint of
// the view and drag steps limited to a box. Lua decides where the camera goes.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "camera/camera_setting.h"
#include "camera/touch_vector3.h"
#include "platform/engine/component.h"
#include "platform/gesture/gesture_event.h"
#include "platform/lua/class_info.h"
#include "platform/render/ray.h"

namespace ashen::engine {
class GameObject;
class Transform;
}
namespace ashen::gesture {
class GestureInput;
struct Gesture;
}
namespace ashen::physics2d {
class BoxCollider2D;
}
namespace ashen::render {
class Camera;
}
namespace ashen::tween {
class Tween;
}
namespace ashen::vcam {
class Transposer;
class VirtualCamera;
class VirtualCameraBrain;
}

namespace ashen {

class CameraController : public engine::Component {
 public:
  using TouchEvent = std::function<void(TouchVector3*)>;
  using PlainEvent = std::function<void()>;

  // The rig, set by the scene wiring (and readable and writable from Lua).
  std::weak_ptr<render::Camera> InnerCamera;
  std::weak_ptr<vcam::VirtualCameraBrain> InnerBrain;
  std::weak_ptr<render::Camera> UI3DCamera;
  std::weak_ptr<vcam::VirtualCamera> vCameraBro;
  std::weak_ptr<vcam::VirtualCamera> vCameraSis;
  std::weak_ptr<vcam::Transposer> vBroCom;
  std::weak_ptr<vcam::Transposer> vSisCom;
  std::weak_ptr<render::Camera> BlurBuildCamera;
  std::shared_ptr<CameraSetting> mCameraSetting = std::make_shared<CameraSetting>();
  std::weak_ptr<physics2d::BoxCollider2D> mCameraCollider;
  float _camFollowFactor = 2;
  std::weak_ptr<tween::Tween> _cameraMoveTweener;
  std::weak_ptr<tween::Tween> _cameraSizeTweener;
  std::function<void(bool)> MapMoveEvent;

  // Raised from the gesture notifications; an empty slot is skipped.
  TouchEvent OnTouchStartEvent;
  TouchEvent OnTouchDownEvent;
  PlainEvent OnTouchUpEvent;
  TouchEvent OnDragStartEvent;
  TouchEvent OnDragingEvent;
  TouchEvent OnDragEndEvent;
  std::function<void(float)> OnPinchEvent;
  PlainEvent OnPinchEndEvent;
  TouchEvent OnClickEvent;
  TouchEvent OnDoubleClickEvent;
  TouchEvent OnLongTapEvent;

  // The framework's own listeners of each pinch step and each drag step, raised after the Lua
  // slot so that they see where Lua moved the camera. They sit beside the slots: Lua assigning
  // a slot, or ClearEvents, leaves them subscribed, and they never replace what Lua assigned.
  gesture::GestureEvent& PinchListeners() { return pinchListeners_; }
  gesture::GestureEvent& DragListeners() { return dragListeners_; }

  bool IsPinching = false;
  bool IsDragging = false;
  // Kept here for Lua; the controller never reads them.
  bool EnableDrag = false;
  bool IsReadyFlyCity = false;
  bool _isPinchTiltMode = false;
  float ScreenRatio = 1;

  gesture::GestureInput* GestureInput() const;
  // Moves the subscriptions to `input` while the controller is enabled.
  void SetGestureInput(gesture::GestureInput* input);

  // The virtual camera of the higher priority (vCameraBro on a tie), and the other one.
  vcam::VirtualCamera* VCamera() const;
  vcam::VirtualCamera* LowVCamera() const;
  // The active camera's follow component, found or added the first time and then kept.
  vcam::Transposer* VCameraTransposer();
  engine::Transform* Transform() const;
  engine::Transform* Target() const;
  void SetTarget(engine::Transform* target);
  render::Camera* MainCamera() const;
  void SetMainCamera(render::Camera* camera);
  float DragLimitSin() const { return dragLimitSin_; }
  float DragLimitCos() const { return dragLimitCos_; }
  bool IsMoving() const { return IsDragging || IsPinching; }

  // Life cycle.
  void Restart();
  void InitCamera(const glm::vec3& centerPos);
  void InitCameraSetting();
  void ChangeSceneCamera(bool isInner, const glm::vec3& centerPos);
  void CalculateInnerBox(const glm::vec3& cityPos);

  // Empties MapMoveEvent and the event slots: what Lua put there goes with its environment.
  void ClearEvents();

  // Touch switches.
  void SetTouchEnable(bool enable);
  void CancelTouch();

  // Zoom.
  void Pinch(float deltaPinch);
  void UpdateCameraInfo();
  void EnableBuildBlur(bool enable);

  // Projections onto the ground plane y = 0.
  void ScreenToWorldPos(float x, float y, float& ox, float& oy, float& oz) const;
  void CalculateCameraRangePoint();
  void UpdatePinchOuterDrag(float zoomVal);
  const std::vector<glm::vec3>& GetCameraCastGround() const;
  void GetCameraCastGround(int index, float& x, float& y, float& z) const;
  bool RayCastGround(const glm::vec3& pos, glm::vec3& hitPos) const;
  bool RayCastGround(const glm::vec2& pos, glm::vec3& hitPos) const;

  // Positions.
  void SetDragStartPos();
  void ResetPosition(const glm::vec3& position);
  void UpdateCameraPos(float xDelta, float yDelta);
  glm::vec3 ForceInBox(const glm::vec3& inPos);
  void SetDragLimit(float ux, float uy, float lx, float ly);
  void UpdateInnerBox(const glm::vec3& posA, const glm::vec3& posB, const glm::vec3& posC);
  void FollowTransform(engine::Transform* target, const glm::vec3& followOffset);
  void ResetVCamera(engine::GameObject* other);
  void ResetVCameraSize(engine::GameObject* other);
  void ResetVCameraPos(engine::GameObject* other);

  // For tests and Lua's reading: the drag anchor, the last box test, the inner view flag.
  const glm::vec3& dragStartCamPos() const { return dragStartCamPos_; }
  std::array<bool, 2> isInDragBox() const { return isInDrangBox_; }
  bool isInner() const { return isInner_; }
  const render::Ray& screenCenterRay() const { return screenCenterRay_; }
  float cameraWidth() const { return cameraWidth_; }
  float cameraHeight() const { return cameraHeight_; }
  float outInnexBoxTweenTime() const { return outInnexBoxTweenTime_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void LateUpdate() override;

 private:
  struct Subscription {
    gesture::GestureEvent* event;
    gesture::GestureEvent::Token token;
  };

  void subscribe();
  void unsubscribe();
  void onTouchStart(const gesture::Gesture& gesture);
  void onTouchDown(const gesture::Gesture& gesture);
  void onDragStart(const gesture::Gesture& gesture);
  void onDrag(const gesture::Gesture& gesture);
  void onDragEnd(const gesture::Gesture& gesture);
  void onPinchFlags(const gesture::Gesture& gesture);
  void onPinchZoom(const gesture::Gesture& gesture);
  void onPinchEnd();
  void raisePoint(const TouchEvent& event, const gesture::Gesture& gesture);
  void writePosition(const gesture::Gesture& gesture, bool withCount);
  void writeDelta(const gesture::Gesture& gesture);

  // The box tests of Algorithms: inner (rotated box) and outer (ground point along the view).
  std::array<bool, 2> innerBoxTest(const glm::vec3& p) const;
  std::array<bool, 2> outerBoxTest(const glm::vec3& p, float dx, float dy) const;
  // Where `p` meets the ground along MainCamera's forward direction.
  glm::vec2 groundAlongForward(const glm::vec3& p) const;
  float u(const glm::vec3& p) const { return p.x * dragLimitCos_ + p.z * dragLimitSin_; }
  float v(const glm::vec3& p) const { return p.z * dragLimitCos_ - p.x * dragLimitSin_; }

  std::weak_ptr<gesture::GestureInput> gestureInput_;
  std::vector<Subscription> subscriptions_;
  gesture::GestureEvent pinchListeners_;
  gesture::GestureEvent dragListeners_;
  std::weak_ptr<render::Camera> mainCamera_;
  std::weak_ptr<const engine::Transform> target_;
  float dragLimitSin_ = 0;
  float dragLimitCos_ = 0;

  bool isInner_ = false;
  float aspectRatio_ = 1;
  float cameraHeight_ = 0;
  float halfCameraHeight_ = 0;
  float cameraWidth_ = 0;
  float halfCameraWidth_ = 0;
  float outInnexBoxTweenTime_ = 0;
  glm::vec3 dragStartCamPos_{0.0f};
  glm::vec3 dragCenterCache_{0.0f};
  std::array<bool, 2> isInDrangBox_{false, false};
  render::Ray screenCenterRay_;
  bool notVelocity_ = true;
  std::shared_ptr<TouchVector3> myTouchVector3_ = std::make_shared<TouchVector3>();
};

// The Lua surface of the controller (camera_controller_lua.cpp).
const lua::ClassInfo& LuaClassOf(const CameraController*);

}  // namespace ashen
