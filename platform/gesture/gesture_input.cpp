// Feeding the recogniser from the engine's touches and raising what it finds.
#include "platform/gesture/gesture_input.h"

#include <array>
#include <cstddef>

#include "platform/engine/engine.h"

namespace ashen::gesture {
namespace {

// At most one notification of each kind a frame, bar the held tap and a second TouchDown.
constexpr std::size_t kNotificationsPerFrame = 16;

// Indexed by GestureKind.
constexpr std::array kEvents{&GestureInput::OnTap,      &GestureInput::OnTouchStart,  &GestureInput::OnTouchDown,
                             &GestureInput::OnLongTap,  &GestureInput::OnDragStart,   &GestureInput::OnDrag,
                             &GestureInput::OnPinch,    &GestureInput::OnDragEnd,     &GestureInput::OnPinchEnd,
                             &GestureInput::OnTwoFingerUp, &GestureInput::OnTouchUp,  &GestureInput::OnDoubleTap};
// Fails the build when a kind inserted before DoubleTap has no entry here. It compares sizes only,
// so the order must be kept in step with GestureKind by hand, and DoubleTap must stay the last
// kind.
static_assert(kEvents.size() == static_cast<std::size_t>(GestureKind::DoubleTap) + 1);

}  // namespace

GestureInput::GestureInput() {
  touches_.reserve(10);
  notifications_.reserve(kNotificationsPerFrame);
}

GestureInput* GestureInput::instance() { return engine::Engine::Current().FindObjectOfType<GestureInput>(); }

void GestureInput::SetGlobalEnabled(bool enabled) {
  if (GestureInput* input = instance(); input != nullptr) input->enable = enabled;
}

bool GestureInput::globalEnabled() {
  const GestureInput* input = instance();
  return input != nullptr && input->enable;
}

// The kind is used as an index with no range check, so it must be a real GestureKind value.
GestureEvent& GestureInput::eventOf(GestureKind kind) { return this->*kEvents[static_cast<std::size_t>(kind)]; }

void GestureInput::Update() {
  if (!enable) {
    // Repeated on each update while off, so what counts is whether fingers are down at the last
    // one before recognition resumes.
    recognizer_.Reset(engine::Input::touchCount() > 0);
    return;
  }
  readTouches();
  // Recognise appends, so last frame's notifications must go first or they would be delivered
  // again.
  notifications_.clear();
  recognizer_.Recognise(touches_, engine::Engine::Current().time().unscaledTime(), settings, notifications_);
  deliver();
}

void GestureInput::OnDisable() { recognizer_.Reset(engine::Input::touchCount() > 0); }

void GestureInput::readTouches() {
  touches_.clear();
  const int count = engine::Input::touchCount();
  for (int i = 0; i < count; ++i) touches_.push_back(engine::Input::GetTouch(i));
}

void GestureInput::deliver() {
  for (const Gesture& gesture : notifications_) {
    // Tested before each notification, because the handler of the previous one may have turned the
    // switch off.
    if (!enable) return;
    eventOf(gesture.kind).Invoke(gesture);
  }
}

}  // namespace ashen::gesture
