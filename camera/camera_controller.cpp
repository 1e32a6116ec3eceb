// The map camera rig: gesture events, pinch zoom, projections and limited drag steps.
#include "camera/camera_controller.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "base/log.h"
#include "camera/camera_copy.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/gesture/gesture_input.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/physics2d/physics_2d.h"
#include "platform/render/camera.h"
#include "platform/vcam/transposer.h"
#include "platform/vcam/virtual_camera.h"
#include "platform/vcam/virtual_camera_brain.h"

namespace ashen {
namespace {

// Null gives an empty reference, which lets SetGestureInput and SetMainCamera clear what they
// hold.
template <typename T>
std::weak_ptr<T> WeakOf(T* component) {
  return component == nullptr ? std::weak_ptr<T>() : component->template weak<T>();
}

// Both ends count as inside. A NaN, or a low bound above the high one, gives false.
bool InRange(float value, float low, float high) { return low <= value && value <= high; }

}  // namespace

gesture::GestureInput* CameraController::GestureInput() const { return gestureInput_.lock().get(); }

void CameraController::SetGestureInput(gesture::GestureInput* input) {
  // Must come before gestureInput_ changes: unsubscribe checks that reference to learn whether the
  // stored event pointers are still alive. A disabled component only stores the new input, and
  // OnEnable subscribes later.
  unsubscribe();
  gestureInput_ = WeakOf(input);
  if (isActiveAndEnabled()) subscribe();
}

vcam::VirtualCamera* CameraController::VCamera() const {
  vcam::VirtualCamera* bro = vCameraBro.lock().get();
  vcam::VirtualCamera* sis = vCameraSis.lock().get();
  // With one camera alive that one is active; with both, the higher priority wins and a tie goes
  // to vCameraBro. After Restart the priorities are 10 and 0, so vCameraBro is active.
  if (bro == nullptr || sis == nullptr) return bro != nullptr ? bro : sis;
  return sis->priority > bro->priority ? sis : bro;
}

vcam::VirtualCamera* CameraController::LowVCamera() const {
  vcam::VirtualCamera* active = VCamera();
  vcam::VirtualCamera* bro = vCameraBro.lock().get();
  // Gives the camera that VCamera did not choose, so the result is null when fewer than two are
  // alive.
  return active == bro ? vCameraSis.lock().get() : bro;
}

vcam::Transposer* CameraController::VCameraTransposer() {
  vcam::VirtualCamera* active = VCamera();
  if (active == nullptr) return nullptr;
  // Each virtual camera has its own cache slot, picked by reference so that the line storing the
  // found transposer fills the right one. A transposer that has since been destroyed makes the
  // lock fail, and it is requested again.
  std::weak_ptr<vcam::Transposer>& cached = active == vCameraBro.lock().get() ? vBroCom : vSisCom;
  if (auto kept = cached.lock()) return kept.get();
  vcam::Transposer& found = active->AddTransposer();
  cached = found.weak_from_this();
  return &found;
}

engine::Transform* CameraController::Transform() const {
  vcam::VirtualCamera* active = VCamera();
  return active == nullptr ? nullptr : &active->transform();
}

engine::Transform* CameraController::Target() const {
  const auto target = target_.lock();
  // SetTarget accepts only a mutable transform, so removing const here gives back what the caller
  // passed in.
  return target == nullptr ? nullptr : const_cast<engine::Transform*>(target.get());
}

void CameraController::SetTarget(engine::Transform* target) {
  target_ = target == nullptr ? std::weak_ptr<const engine::Transform>() : target->weak_from_this();
}

render::Camera* CameraController::MainCamera() const { return mainCamera_.lock().get(); }

void CameraController::SetMainCamera(render::Camera* camera) { mainCamera_ = WeakOf(camera); }

// --- life cycle ---------------------------------------------------------------------------------

void CameraController::OnEnable() { subscribe(); }

void CameraController::OnDisable() { unsubscribe(); }

void CameraController::Start() { Restart(); }

void CameraController::subscribe() {
  gesture::GestureInput* input = GestureInput();
  // A filled list means the handlers are already attached; attaching them again would run every
  // handler twice per gesture.
  if (input == nullptr || !subscriptions_.empty()) return;
  const auto add = [this](gesture::GestureEvent& event, gesture::GestureEvent::Handler handler) {
    // The event's address is kept with its token because a token can only be given back to the
    // event that issued it.
    subscriptions_.push_back(Subscription{&event, event.Subscribe(std::move(handler))});
  };
  add(input->OnTouchStart, [this](const gesture::Gesture& g) { onTouchStart(g); });
  add(input->OnTouchDown, [this](const gesture::Gesture& g) { onTouchDown(g); });
  add(input->OnTouchUp, [this](const gesture::Gesture&) {
    if (OnTouchUpEvent) OnTouchUpEvent();
  });
  add(input->OnDragStart, [this](const gesture::Gesture& g) { onDragStart(g); });
  add(input->OnDrag, [this](const gesture::Gesture& g) { onDrag(g); });
  add(input->OnDragEnd, [this](const gesture::Gesture& g) { onDragEnd(g); });
  // Added ahead of onPinchZoom because it clears IsDragging and sets notVelocity_, the two values
  // that onPinchZoom tests before it zooms.
  add(input->OnPinch, [this](const gesture::Gesture& g) { onPinchFlags(g); });
  add(input->OnPinch, [this](const gesture::Gesture& g) { onPinchZoom(g); });
  add(input->OnPinchEnd, [this](const gesture::Gesture&) { onPinchEnd(); });
  add(input->OnTwoFingerUp, [this](const gesture::Gesture&) { onPinchEnd(); });
  add(input->OnTap, [this](const gesture::Gesture& g) { raisePoint(OnClickEvent, g); });
  add(input->OnDoubleTap, [this](const gesture::Gesture& g) { raisePoint(OnDoubleClickEvent, g); });
  add(input->OnLongTap, [this](const gesture::Gesture& g) { raisePoint(OnLongTapEvent, g); });
}

void CameraController::unsubscribe() {
  // The events live as long as the gesture component: once it is gone there is nothing to leave.
  if (!gestureInput_.expired()) {
    for (const Subscription& s : subscriptions_) s.event->Unsubscribe(s.token);
  }
  subscriptions_.clear();
}

void CameraController::Restart() {
  // Gestures stay off after a restart until SetTouchEnable(true) is called.
  if (gesture::GestureInput* input = GestureInput()) input->enable = false;
  SetMainCamera(InnerCamera.lock().get());
  IsPinching = IsDragging = _isPinchTiltMode = false;
  isInner_ = EnableDrag = true;
  // The cast comes before the division to keep the fraction: 1920 x 1080 gives about 1.78. A
  // height of 0 counts as 1, which avoids a division by zero.
  ScreenRatio = aspectRatio_ =
      static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(1, engine::Screen::height()));
  isInDrangBox_ = {false, false};
  // Touch events pass out a raw pointer to this one object. Later gestures overwrite it and the
  // next Restart replaces it, so a handler must copy whatever it wants to keep.
  myTouchVector3_ = std::make_shared<TouchVector3>();
  dragStartCamPos_ = glm::vec3(0.0f);
  outInnexBoxTweenTime_ = mCameraSetting->outInnexBoxTweenTime;
  if (auto bro = vCameraBro.lock()) {
    bro->lens.nearClipPlane = 1;
    bro->priority = 10;
  }
  if (auto sis = vCameraSis.lock()) {
    sis->lens.nearClipPlane = 1;
    sis->priority = 0;
  }
}

void CameraController::InitCamera(const glm::vec3& centerPos) {
  // Caching the centre here means that a later ChangeSceneCamera with the same centre leaves
  // InnerBoxOrigin where it is.
  dragCenterCache_ = centerPos;
  isInner_ = true;
  gesture::GestureInput::SetGlobalEnabled(true);
  InitCameraSetting();
  engine::GameObject* billboard = engine::GameObject::Find("BillboardCamera");
  if (billboard == nullptr) return;
  auto* camera = billboard->GetComponent<render::Camera>();
  if (camera == nullptr) return;
  camera->SetEnabled(true);
  auto* copy = billboard->GetComponent<CameraCopy>();
  // An existing copy component is reused, so repeated calls don't stack several on the billboard
  // camera.
  if (copy == nullptr) copy = billboard->AddComponent<CameraCopy>();
  copy->SyncTransform = true;
  copy->SetCamera(MainCamera());
}

void CameraController::InitCameraSetting() {
  CameraSetting& setting = *mCameraSetting;
  // Works out to about (-0.71, 0, -0.71): a unit vector in the ground plane, so drag steps along
  // it keep the camera's height.
  setting.yDirection = -glm::normalize(glm::vec3(1, 0, 0) + glm::vec3(0, 0, 1));
  if (engine::Transform* active = Transform()) {
    // The active camera's right axis in world space, read once: if the camera is rotated later,
    // this must run again for horizontal drags to match. Without a virtual camera the old
    // direction stays.
    setting.xDirection = glm::normalize(active->rotation() * glm::vec3(1, 0, 0));
  }
  // An absolute value, so this discards any shift that CalculateInnerBox has added.
  setting.InnerBoxOrigin = {82.5f, 35.0f, 53.5f};
  setting.CameraCastGround.assign(5, glm::vec3(0.0f));
  // The box tests read indices 0 to 3, so four entries must exist. All zeros admit hardly any
  // position; SetDragLimit or UpdateInnerBox has to supply real bounds before dragging is useful.
  setting.boxRange.assign(4, 0.0f);
  setting.InnerDragSpeed = {0.168f, 0.438f, 0.35f, 0.82f};
  setting.outerDragSpeed = {0.9f, 788.0f, 1.64f, 1460.0f};
}

void CameraController::ChangeSceneCamera(bool isInner, const glm::vec3& centerPos) {
  isInner_ = isInner;
  const CameraSetting& setting = *mCameraSetting;
  vcam::VirtualCamera* active = VCamera();
  if (isInner_) {
    if (active != nullptr) {
      // CameraFOV holds two different quantities: x is the orthographic size used inside, y the
      // field of view used outside. Likewise farClicp needs two entries, inside first, or at()
      // throws.
      active->lens.orthographicSize = setting.CameraFOV.x;
      active->lens.modeOverride = vcam::LensOverride::Orthographic;
      active->lens.farClipPlane = setting.farClicp.at(0);
    }
    CalculateInnerBox(centerPos);
  } else {
    if (active != nullptr) {
      active->lens.fieldOfView = setting.CameraFOV.y;
      active->lens.modeOverride = vcam::LensOverride::Perspective;
      active->lens.farClipPlane = setting.farClicp.at(1);
    }
    if (auto ui3d = UI3DCamera.lock()) ui3d->fieldOfView = setting.CameraFOV.y;
  }
  // Runs after the lens is set, because it copies the active lens's far clip plane to UI3DCamera.
  UpdateCameraInfo();
  if (auto inner = InnerCamera.lock()) inner->orthographic = isInner_;
  if (auto ui3d = UI3DCamera.lock()) ui3d->orthographic = isInner_;
}

void CameraController::CalculateInnerBox(const glm::vec3& cityPos) {
  if (cityPos.x != dragCenterCache_.x || cityPos.z != dragCenterCache_.z) {
    // The origin moves by as much as the centre did: from (10, 0, 10) to (15, 0, 12), an origin of
    // (82.5, 35, 53.5) becomes (87.5, 35, 55.5). The cache is updated afterwards, so the same
    // shift is not added twice.
    mCameraSetting->InnerBoxOrigin += cityPos - dragCenterCache_;
  }
  dragCenterCache_ = cityPos;
}

void CameraController::LateUpdate() {
  if (!isInner_) return;
  auto brain = InnerBrain.lock();
  if (brain == nullptr) return;
  // Read from the brain's current state rather than from a virtual camera's lens, so the 3D UI and
  // blur cameras match what the brain reports this frame. Outside the inner view nothing is
  // copied.
  const float size = brain->CurrentState().lens.orthographicSize;
  if (auto ui3d = UI3DCamera.lock()) ui3d->orthographicSize = size;
  if (auto blur = BlurBuildCamera.lock()) blur->orthographicSize = size;
}

// --- gestures -----------------------------------------------------------------------------------

void CameraController::writePosition(const gesture::Gesture& gesture, bool withCount) {
  myTouchVector3_->x = gesture.position.x;
  myTouchVector3_->y = gesture.position.y;
  // Without withCount the previous count stays, so tap and touch-down handlers see the count left
  // by the last touch start or drag.
  if (withCount) myTouchVector3_->touchCount = gesture.touchCount;
}

void CameraController::writeDelta(const gesture::Gesture& gesture) {
  myTouchVector3_->deltaX = gesture.deltaPosition.x;
  myTouchVector3_->deltaY = gesture.deltaPosition.y;
}

void CameraController::raisePoint(const TouchEvent& event, const gesture::Gesture& gesture) {
  writePosition(gesture, false);
  if (event) event(myTouchVector3_.get());
}

void CameraController::onTouchStart(const gesture::Gesture& gesture) {
  writePosition(gesture, true);
  if (OnTouchStartEvent) OnTouchStartEvent(myTouchVector3_.get());
}

void CameraController::onTouchDown(const gesture::Gesture& gesture) { raisePoint(OnTouchDownEvent, gesture); }

void CameraController::onDragStart(const gesture::Gesture& gesture) {
  writePosition(gesture, true);
  if (OnDragStartEvent) OnDragStartEvent(myTouchVector3_.get());
}

void CameraController::onDrag(const gesture::Gesture& gesture) {
  writePosition(gesture, true);
  writeDelta(gesture);
  if (OnDragingEvent) OnDragingEvent(myTouchVector3_.get());
  dragListeners_.Invoke(gesture);
}

void CameraController::onDragEnd(const gesture::Gesture& gesture) {
  // onDragStart does not set IsDragging itself. A pinch or SetTouchEnable(false) clears it, so a
  // drag cut short by either raises no OnDragEndEvent.
  if (!IsDragging) return;
  writePosition(gesture, true);
  writeDelta(gesture);
  if (OnDragEndEvent) OnDragEndEvent(myTouchVector3_.get());
}

void CameraController::onPinchFlags(const gesture::Gesture&) {
  _isPinchTiltMode = IsPinching = true;
  IsDragging = false;
  notVelocity_ = true;
}

void CameraController::onPinchZoom(const gesture::Gesture& gesture) {
  if (IsDragging || !notVelocity_) return;
  _isPinchTiltMode = IsPinching = true;
  // Only the inner view zooms here, using the change in pinch; outside, zooming is left to the
  // listeners. OnPinchEvent gets the distance between the fingers, not the change.
  if (isInner_) Pinch(gesture.deltaPinch);
  if (OnPinchEvent) OnPinchEvent(gesture.twoFingerDistance);
  pinchListeners_.Invoke(gesture);
}

void CameraController::onPinchEnd() {
  IsPinching = _isPinchTiltMode = false;
  if (OnPinchEndEvent) OnPinchEndEvent();
}

void CameraController::ClearEvents() {
  // Only the outward callbacks are dropped. The gesture subscriptions, dragListeners_ and
  // pinchListeners_ stay in place, so inner pinch zoom keeps working.
  MapMoveEvent = nullptr;
  OnTouchStartEvent = OnTouchDownEvent = OnDragStartEvent = OnDragingEvent = OnDragEndEvent = nullptr;
  OnClickEvent = OnDoubleClickEvent = OnLongTapEvent = nullptr;
  OnTouchUpEvent = OnPinchEndEvent = nullptr;
  OnPinchEvent = nullptr;
}

// --- switches and zoom --------------------------------------------------------------------------

void CameraController::SetTouchEnable(bool enable) {
  if (gesture::GestureInput* input = GestureInput()) input->enable = enable;
  if (!enable) IsPinching = IsDragging = false;
}

void CameraController::CancelTouch() { gesture::GestureInput::SetGlobalEnabled(true); }

void CameraController::Pinch(float deltaPinch) {
  vcam::VirtualCamera* active = VCamera();
  if (active == nullptr) return;
  const CameraSetting& setting = *mCameraSetting;
  const auto fixedStep = static_cast<float>(engine::Engine::Current().time().fixedDeltaTime());
  // The pinch scales the size, so zooming feels alike at every level: speed 0.5, pinch 10 and step
  // 0.02 give a factor of 0.9, taking size 20 to 18. The fixed step keeps the factor independent
  // of frame rate. The clamp needs innerZoomRangeValue.x to be no greater than y.
  const float size = (1 - setting.InnerZoomSpeed * deltaPinch * fixedStep) * active->lens.orthographicSize;
  active->lens.orthographicSize = std::clamp(size, setting.innerZoomRangeValue.x, setting.innerZoomRangeValue.y);
  UpdateCameraInfo();
}

void CameraController::UpdateCameraInfo() {
  render::Camera* main = MainCamera();
  if (main == nullptr) return;
  const float s = main->orthographicSize;
  // The orthographic size is half the view's height: size 10 at aspect 1.78 gives a view 20 high
  // and 35.6 wide. The aspect is the one Restart measured.
  cameraHeight_ = 2 * s;
  halfCameraHeight_ = s;
  cameraWidth_ = 2 * s * aspectRatio_;
  halfCameraWidth_ = s * aspectRatio_;
  if (auto ui3d = UI3DCamera.lock(); ui3d != nullptr && VCamera() != nullptr) {
    ui3d->farClipPlane = VCamera()->lens.farClipPlane;
  }
  screenCenterRay_ = main->ViewportPointToRay(mCameraSetting->vmd);
}

void CameraController::EnableBuildBlur(bool enable) {
  auto blur = BlurBuildCamera.lock();
  if (blur == nullptr) return;
  if (enable) {
    // The size is matched before the camera is enabled, so its first frame already lines up with
    // the main view.
    if (render::Camera* main = MainCamera()) blur->orthographicSize = main->orthographicSize;
  }
  blur->SetEnabled(enable);
}

// --- projections --------------------------------------------------------------------------------

void CameraController::ScreenToWorldPos(float x, float y, float& ox, float& oy, float& oz) const {
  render::Camera* main = MainCamera();
  // Without a main camera the outputs keep the caller's values, so callers should initialise them.
  if (main == nullptr) return;
  const render::Ray ray = main->ViewportPointToRay(main->ScreenToViewportPoint(glm::vec3(x, y, 0)));
  // Solves origin.y + t * direction.y = 0 for the ground plane y = 0. From (0, 10, 0) along (0.6,
  // -0.8, 0), t is 12.5 and the point is (7.5, 0, 0). The ray must not run parallel to the ground.
  const float t = -ray.origin.y / ray.direction.y;
  ox = ray.origin.x + t * ray.direction.x;
  oy = 0;
  oz = ray.origin.z + t * ray.direction.z;
}

void CameraController::CalculateCameraRangePoint() {
  render::Camera* main = MainCamera();
  const engine::Transform* active = Transform();
  if (main == nullptr || active == nullptr) return;
  CameraSetting& setting = *mCameraSetting;
  // This order fixes the meaning of each index in CameraCastGround, so callers of the indexed
  // getter depend on it: index 4 is the vmd point.
  const glm::vec3 viewportPoints[] = {setting.vbl, setting.vtl, setting.vbr, setting.vtr, setting.vmd};
  setting.CameraCastGround.resize(5);
  const glm::vec3 p = active->position();
  for (std::size_t i = 0; i < 5; ++i) {
    const glm::vec3 d = main->ViewportPointToRay(viewportPoints[i]).direction;
    // Only the direction comes from the viewport ray; the start is the active virtual camera's
    // position. Just x and z are written, so y keeps the zero from InitCameraSetting.
    const float t = -p.y / d.y;
    setting.CameraCastGround[i].x = p.x + t * d.x;
    setting.CameraCastGround[i].z = p.z + t * d.z;
  }
}

void CameraController::UpdatePinchOuterDrag(float) { CalculateCameraRangePoint(); }

const std::vector<glm::vec3>& CameraController::GetCameraCastGround() const { return mCameraSetting->CameraCastGround; }

void CameraController::GetCameraCastGround(int index, float& x, float& y, float& z) const {
  // A negative index turns into a huge unsigned value, so at() throws for it just as for one past
  // the end.
  const glm::vec3& point = mCameraSetting->CameraCastGround.at(static_cast<std::size_t>(index));
  x = point.x;
  y = point.y;
  z = point.z;
}

bool CameraController::RayCastGround(const glm::vec3& pos, glm::vec3& hitPos) const {
  hitPos = pos;
  auto collider = mCameraCollider.lock();
  if (collider == nullptr) return false;
  // All hits are needed, not just the nearest, because the cast can meet the camera's own collider
  // first and the search below has to look past it.
  const auto hits = physics2d::Physics2D::BoxCastAll(glm::vec2(pos.x, pos.y), collider->size(), 0,
                                                     glm::vec2(0, -1));
  // The collider's own outline is not ground.
  const auto first = std::find_if(hits.begin(), hits.end(),
                                  [&](const physics2d::RaycastHit2D& hit) { return hit.collider != collider.get(); });
  return first != hits.end() && first->collider != nullptr;
}

bool CameraController::RayCastGround(const glm::vec2& pos, glm::vec3& hitPos) const {
  return RayCastGround(glm::vec3(pos, 0.0f), hitPos);
}

// --- positions ----------------------------------------------------------------------------------

void CameraController::SetDragStartPos() {
  // UpdateCameraPos steps this stored position, not the transform, so it must be synchronised
  // before a drag or the first step starts from an old place.
  if (const engine::Transform* active = Transform()) dragStartCamPos_ = active->position();
}

void CameraController::ResetPosition(const glm::vec3& position) { dragStartCamPos_ = position; }

std::array<bool, 2> CameraController::innerBoxTest(const glm::vec3& p) const {
  // The layout is {low u, high v, high u, low v}, which is why the v test reads index 3 before 1.
  // The first result gates the horizontal delta in UpdateCameraPos, the second the vertical one.
  const std::vector<float>& box = mCameraSetting->boxRange;
  return {InRange(v(p), box.at(3), box.at(1)), InRange(u(p), box.at(0), box.at(2))};
}

glm::vec2 CameraController::groundAlongForward(const glm::vec3& p) const {
  render::Camera* main = MainCamera();
  // Without a main camera the view points straight down, so the result is the position's own x and
  // z. The second component returned is world z, not height.
  const glm::vec3 f = main == nullptr ? glm::vec3(0, -1, 0) : main->transform().rotation() * glm::vec3(0, 0, 1);
  const float t = -p.y / f.y;
  return {p.x + t * f.x, p.z + t * f.z};
}

std::array<bool, 2> CameraController::outerBoxTest(const glm::vec3& p, float dx, float dy) const {
  const std::vector<float>& box = mCameraSetting->boxRange;
  const glm::vec2 g = groundAlongForward(p);
  bool allowX = InRange(g.x, box.at(0), box.at(2));
  // Outside the box only a drag that leads back is allowed. With xDirection (-0.7, 0, 0.7) and
  // yDirection (-0.7, 0, -0.7), deltas of 1 and 1 move x by +1.4, back towards the low edge. The
  // signs in these four rules depend on such directions.
  if (g.x < box[0]) allowX = dx > 0 && dy > 0;
  if (g.x > box[2]) allowX = dx < 0 && dy < 0;
  bool allowZ = InRange(g.y, box.at(3), box.at(1));
  if (g.y > box[1]) allowZ = dx > 0 && dy < 0;
  if (g.y < box[3]) allowZ = dx < 0 && dy > 0;
  return {allowX, allowZ};
}

void CameraController::UpdateCameraPos(float xDelta, float yDelta) {
  const CameraSetting& setting = *mCameraSetting;
  const float limit = setting.dragDeltaLimit;
  // Each axis is limited separately, so one large jump of the finger can't throw the camera far:
  // with a limit of 5, a delta of 12 becomes 5. The limit must not be negative.
  float dx = std::clamp(xDelta, -limit, limit);
  float dy = std::clamp(yDelta, -limit, limit);
  glm::vec3 xDir = setting.xDirection;
  glm::vec3 yDir = setting.yDirection;
  // Subtracted because the camera moves against the finger, which makes the map appear to follow
  // it. The tests judge this proposed position before anything is stored.
  const glm::vec3 proposed = dragStartCamPos_ - (dx * xDir + dy * yDir);
  if (isInner_) {
    isInDrangBox_ = innerBoxTest(proposed);
    // Inside, a blocked axis loses its whole screen delta, as the box is tested along u and v.
    if (!isInDrangBox_[0]) dx = 0;
    if (!isInDrangBox_[1]) dy = 0;
  } else {
    isInDrangBox_ = outerBoxTest(proposed, dx, dy);
    // Outside, the box lies along world x and z, so the blocked world component is removed from
    // both directions. A diagonal drag then slides along the edge instead of stopping.
    if (!isInDrangBox_[0]) xDir.x = yDir.x = 0;
    if (!isInDrangBox_[1]) xDir.z = yDir.z = 0;
  }
  dragStartCamPos_ -= dx * xDir + dy * yDir;
}

glm::vec3 CameraController::ForceInBox(const glm::vec3& inPos) {
  // Zero deltas turn the outer test into a plain containment check, since its rules for leading
  // back need real movement.
  isInDrangBox_ = isInner_ ? innerBoxTest(inPos) : outerBoxTest(inPos, 0, 0);
  const engine::Transform* active = Transform();
  const glm::vec3 current = active == nullptr ? glm::vec3(0.0f) : active->position();
  return {current.x, inPos.y, current.z};
}

void CameraController::SetDragLimit(float ux, float uy, float lx, float ly) {
  // The tests expect ux <= lx and ly <= uy; with either pair reversed, no position passes on that
  // axis.
  mCameraSetting->boxRange = {ux, uy, lx, ly};
}

void CameraController::UpdateInnerBox(const glm::vec3& posA, const glm::vec3& posB, const glm::vec3& posC) {
  const float len = std::sqrt((posA.x - posB.x) * (posA.x - posB.x) + (posA.z - posB.z) * (posA.z - posB.z));
  // Two corners on one spot give no rotation: a box of NaNs would block every later drag step.
  if (!(len > 0) || !std::isfinite(len)) {
    Log::Warning("UpdateInnerBox: the first two corners coincide; the drag box is kept as it was");
    return;
  }
  // Cosine and sine of the edge from posB to posA against the world x axis: an edge of 3 along x
  // and 4 along z has length 5 and gives 0.6 and 0.8. Heights are ignored.
  dragLimitCos_ = (posA.x - posB.x) / len;
  dragLimitSin_ = (posA.z - posB.z) / len;
  // posC supplies the low u and high v, posA the high u and low v, so the two must be opposite
  // corners in that arrangement.
  mCameraSetting->boxRange = {u(posC), v(posC), u(posA), v(posA)};
}

void CameraController::FollowTransform(engine::Transform* target, const glm::vec3& followOffset) {
  vcam::VirtualCamera* active = VCamera();
  if (active == nullptr) return;
  // A null target skips the set-up and only clears the follow below. The transposer can be
  // dereferenced because an active camera was found above.
  if (target != nullptr) {
    vcam::Transposer& follow = *VCameraTransposer();
    follow.bindingMode = vcam::BindingMode::World;
    follow.followOffset = followOffset;
    follow.xDamping = follow.yDamping = follow.zDamping = 0;
  }
  active->SetFollow(target);
}

void CameraController::ResetVCamera(engine::GameObject* other) {
  ResetVCameraSize(other);
  ResetVCameraPos(other);
}

void CameraController::ResetVCameraSize(engine::GameObject* other) {
  vcam::VirtualCamera* active = VCamera();
  const vcam::VirtualCamera* source = other == nullptr ? nullptr : other->GetComponent<vcam::VirtualCamera>();
  // Only the lens size is copied. The cached view extents change at the next UpdateCameraInfo, not
  // here.
  if (active != nullptr && source != nullptr) active->lens.orthographicSize = source->lens.orthographicSize;
}

void CameraController::ResetVCameraPos(engine::GameObject* other) {
  vcam::VirtualCamera* active = VCamera();
  if (active != nullptr && other != nullptr) active->transform().SetPosition(other->transform().position());
}

}  // namespace ashen
