// The Lua surface of the map camera controller: the rig's objects (weak handles that read nil
// once destroyed), the event slots Lua assigns, the flags and every operation.
#include "camera/camera_controller.h"

#include <memory>
#include <type_traits>

#include "platform/engine/game_object.h"
#include "platform/gesture/gesture_input.h"
#include "platform/lua/class_binding.h"
#include "platform/lua/delegate_slot.h"
#include "platform/lua/geometry_stack.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/vcam/transposer.h"
#include "platform/vcam/virtual_camera.h"
#include "platform/vcam/virtual_camera_brain.h"

namespace ashen {
namespace {

// The primary template is declared but never defined, so a member pointer that is not a
// `std::weak_ptr` field of CameraController stops the build instead of getting a binding.
template <typename M>
struct WeakFieldOf;
// Takes the pointee type out of the field's type: `&CameraController::InnerCamera` gives
// `render::Camera`. SetWeak needs it to spell the type of its parameter.
template <typename T>
struct WeakFieldOf<std::weak_ptr<T> CameraController::*> {
  using Object = T;
};

// Reads a weak field as a plain pointer. An empty or expired handle locks to an empty
// `shared_ptr`, so the result is null and no separate check is needed.
template <auto Field>
auto* GetWeak(const CameraController& controller) {
  // The `shared_ptr` made by `lock()` dies with this statement, so the pointer returned does not
  // keep the object alive. Callers must not hold on to it past the lifetime its real owners give
  // it.
  return (controller.*Field).lock().get();
}

// Writes a weak field from a plain pointer. The parameter type follows from `Field`, so each
// instance accepts just the object type its field points to. The controller gains no ownership:
// the object still lives only as long as its other owners keep it.
template <auto Field>
void SetWeak(CameraController& controller, typename WeakFieldOf<decltype(Field)>::Object* object) {
  using Object = typename WeakFieldOf<decltype(Field)>::Object;
  // Null is tested first because both branches below call through `object`.
  if (object == nullptr) {
    // Assigning an empty handle makes the next GetWeak return null, which is how a script detaches
    // a rig object.
    controller.*Field = {};
  } else if constexpr (std::is_base_of_v<engine::Component, Object>) {
    // `if constexpr` compiles only the branch that suits the type, so a type without `weak<>()`
    // can still use this template. The base test needs the complete class, which is why this
    // source includes the headers of the rig types that the controller's header only forward
    // declares.
    controller.*Field = object->template weak<Object>();
  } else {
    // For types outside the component hierarchy the handle comes from `shared_from_this()`, so the
    // object must already be owned by a `shared_ptr`. The cast brings the pointer back to the
    // field's own type, and the weak field keeps no share once the statement ends.
    controller.*Field = std::static_pointer_cast<Object>(object->shared_from_this());
  }
}

// A rig object held weakly, as a property of its own type.
template <auto Field>
constexpr lua::Member WeakProperty(const char* name) {
  // The field is a template argument, so each property gets its own pair of accessors and nothing
  // about the field has to be stored at run time.
  return lua::Property<&GetWeak<Field>, &SetWeak<Field>>(name);
}

using CastGroundAll = const std::vector<glm::vec3>&() const;
using CastGroundOne = void(int, float&, float&, float&) const;
using RayCast3 = bool(const glm::vec3&, glm::vec3&) const;
using RayCast2 = bool(const glm::vec2&, glm::vec3&) const;

}  // namespace

// The unnamed pointer parameter serves only to select this overload by type; its value is never
// read.
const lua::ClassInfo& LuaClassOf(const CameraController*) {
  // The strings are the names scripts use, so renaming a C++ member leaves scripts working only
  // while its string stays the same. Entries given a getter alone, such as VCamera or IsMoving,
  // have no setter here. Overloaded methods need `lua::Pick` with a signature alias, since their
  // bare address would be ambiguous. ClearEvents, PinchListeners and DragListeners have no entry,
  // so this table does not offer them to scripts.
  static constexpr lua::Member kMembers[] = {
      lua::Property<&CameraController::GestureInput, &CameraController::SetGestureInput>("GestureInput"),
      WeakProperty<&CameraController::InnerCamera>("InnerCamera"),
      WeakProperty<&CameraController::InnerBrain>("InnerBrain"),
      WeakProperty<&CameraController::UI3DCamera>("UI3DCamera"),
      WeakProperty<&CameraController::vCameraBro>("vCameraBro"),
      WeakProperty<&CameraController::vCameraSis>("vCameraSis"),
      WeakProperty<&CameraController::vBroCom>("vBroCom"),
      WeakProperty<&CameraController::vSisCom>("vSisCom"),
      WeakProperty<&CameraController::BlurBuildCamera>("BlurBuildCamera"),
      lua::Property<&CameraController::mCameraSetting>("mCameraSetting"),
      WeakProperty<&CameraController::mCameraCollider>("mCameraCollider"),
      lua::Property<&CameraController::_camFollowFactor>("_camFollowFactor"),
      WeakProperty<&CameraController::_cameraMoveTweener>("_cameraMoveTweener"),
      WeakProperty<&CameraController::_cameraSizeTweener>("_cameraSizeTweener"),
      lua::DelegateSlot<&CameraController::MapMoveEvent>("MapMoveEvent"),
      lua::DelegateSlot<&CameraController::OnTouchStartEvent>("OnTouchStartEvent"),
      lua::DelegateSlot<&CameraController::OnTouchDownEvent>("OnTouchDownEvent"),
      lua::DelegateSlot<&CameraController::OnTouchUpEvent>("OnTouchUpEvent"),
      lua::DelegateSlot<&CameraController::OnDragStartEvent>("OnDragStartEvent"),
      lua::DelegateSlot<&CameraController::OnDragingEvent>("OnDragingEvent"),
      lua::DelegateSlot<&CameraController::OnDragEndEvent>("OnDragEndEvent"),
      lua::DelegateSlot<&CameraController::OnPinchEvent>("OnPinchEvent"),
      lua::DelegateSlot<&CameraController::OnPinchEndEvent>("OnPinchEndEvent"),
      lua::DelegateSlot<&CameraController::OnClickEvent>("OnClickEvent"),
      lua::DelegateSlot<&CameraController::OnDoubleClickEvent>("OnDoubleClickEvent"),
      lua::DelegateSlot<&CameraController::OnLongTapEvent>("OnLongTapEvent"),
      lua::Property<&CameraController::VCamera>("VCamera"),
      lua::Property<&CameraController::LowVCamera>("LowVCamera"),
      lua::Property<&CameraController::VCameraTransposer>("VCameraTransposer"),
      lua::Property<&CameraController::Transform>("Transform"),
      lua::Property<&CameraController::Target, &CameraController::SetTarget>("Target"),
      lua::Property<&CameraController::MainCamera, &CameraController::SetMainCamera>("MainCamera"),
      lua::Property<&CameraController::DragLimitSin>("DragLimitSin"),
      lua::Property<&CameraController::DragLimitCos>("DragLimitCos"),
      lua::Property<&CameraController::ScreenRatio>("ScreenRatio"),
      lua::Property<&CameraController::IsPinching>("IsPinching"),
      lua::Property<&CameraController::IsDragging>("IsDragging"),
      lua::Property<&CameraController::EnableDrag>("EnableDrag"),
      lua::Property<&CameraController::IsReadyFlyCity>("IsReadyFlyCity"),
      lua::Property<&CameraController::_isPinchTiltMode>("_isPinchTiltMode"),
      lua::Property<&CameraController::IsMoving>("IsMoving"),
      lua::Method<&CameraController::Restart>("Restart"),
      lua::Method<&CameraController::InitCamera>("InitCamera"),
      lua::Method<&CameraController::InitCameraSetting>("InitCameraSetting"),
      lua::Method<&CameraController::ChangeSceneCamera>("ChangeSceneCamera"),
      lua::Method<&CameraController::CalculateInnerBox>("CalculateInnerBox"),
      lua::Method<&CameraController::SetTouchEnable>("SetTouchEnable"),
      lua::Method<&CameraController::CancelTouch>("CancelTouch"),
      lua::Method<&CameraController::Pinch>("Pinch"),
      lua::Method<&CameraController::UpdateCameraInfo>("UpdateCameraInfo"),
      lua::Method<&CameraController::EnableBuildBlur>("EnableBuildBlur"),
      lua::Method<&CameraController::ScreenToWorldPos>("ScreenToWorldPos"),
      lua::Method<&CameraController::CalculateCameraRangePoint>("CalculateCameraRangePoint"),
      lua::Method<&CameraController::UpdatePinchOuterDrag>("UpdatePinchOuterDrag"),
      lua::Method<lua::Pick<CastGroundOne>(&CameraController::GetCameraCastGround),
                  lua::Pick<CastGroundAll>(&CameraController::GetCameraCastGround)>("GetCameraCastGround"),
      lua::Method<lua::Pick<RayCast3>(&CameraController::RayCastGround),
                  lua::Pick<RayCast2>(&CameraController::RayCastGround)>("RayCastGround"),
      lua::Method<&CameraController::SetDragStartPos>("SetDragStartPos"),
      lua::Method<&CameraController::ResetPosition>("ResetPosition"),
      lua::Method<&CameraController::UpdateCameraPos>("UpdateCameraPos"),
      lua::Method<&CameraController::ForceInBox>("ForceInBox"),
      lua::Method<&CameraController::SetDragLimit>("SetDragLimit"),
      lua::Method<&CameraController::UpdateInnerBox>("UpdateInnerBox"),
      lua::Method<&CameraController::FollowTransform>("FollowTransform"),
      lua::Method<&CameraController::ResetVCamera>("ResetVCamera"),
      lua::Method<&CameraController::ResetVCameraSize>("ResetVCameraSize"),
      lua::Method<&CameraController::ResetVCameraPos>("ResetVCameraPos"),
  };
  // Both tables are static, so whatever the class description keeps of `kMembers` stays valid
  // after the function returns.
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<CameraController, engine::Component>("CameraController", kMembers);
  // Every call returns the same object, so its address can be kept.
  return kClass;
}

}  // namespace ashen
