/*
 * Turns queued input events into a per-frame picture of fingers, mouse and scroll wheel, held by
 * the current engine's Input. Feed appends to pending_; BeginFrame polls the sources, drops
 * fingers lifted in the last frame, resets the per-frame values and applies events in order until
 * one has to wait. Key and button presses are kept as frame numbers, so asking whether one went
 * down in this frame is a comparison and needs no clearing.
 */
#include "platform/engine/input.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace ashen::engine {
namespace {

bool isLifted(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

bool isMouseButton(int button) { return button >= 0 && button < 3; }

}  // namespace

bool Input::GetKeyDown(KeyCode key) {
  Engine& engine = Engine::Current();
  return engine.input_.downFrame_[static_cast<std::size_t>(key)] == engine.time().frameCount();
}

void Input::PressKey(KeyCode key) {
  Engine& engine = Engine::Current();
  // One ahead of the count: a press made while it reads 7 shows in GetKeyDown only while it reads
  // 8.
  engine.input_.downFrame_[static_cast<std::size_t>(key)] = engine.time().frameCount() + 1;
}

Input& Input::current() { return Engine::Current().input_; }

int Input::touchCount() { return static_cast<int>(current().fingers_.size()); }

// An index out of range reads as a default touch rather than failing the caller's frame.
Touch Input::GetTouch(int index) {
  const auto& fingers = current().fingers_;
  if (index < 0 || static_cast<std::size_t>(index) >= fingers.size()) return Touch{};
  return fingers[static_cast<std::size_t>(index)].touch;
}

bool Input::multiTouchEnabled() { return current().multiTouchEnabled_; }
void Input::SetMultiTouchEnabled(bool enabled) { current().multiTouchEnabled_ = enabled; }

glm::vec3 Input::mousePosition() { return glm::vec3(current().mousePosition_, 0.0f); }

bool Input::GetMouseButton(int button) {
  // The range check must come first, as it guards the array index.
  return isMouseButton(button) && current().mouseButtons_[static_cast<std::size_t>(button)].held;
}

bool Input::GetMouseButtonDown(int button) {
  const Input& input = current();
  return isMouseButton(button) && input.mouseButtons_[static_cast<std::size_t>(button)].downFrame == input.frame_;
}

bool Input::GetMouseButtonUp(int button) {
  const Input& input = current();
  return isMouseButton(button) && input.mouseButtons_[static_cast<std::size_t>(button)].upFrame == input.frame_;
}

glm::vec2 Input::mouseScrollDelta() { return current().scrollDelta_; }

void Input::Feed(const InputEvent& event) { current().pending_.push_back(event); }

void Input::AddSource(std::unique_ptr<InputSource> source) { current().sources_.push_back(std::move(source)); }

void Input::BeginFrame(double now, std::int64_t frame) {
  frame_ = frame;
  for (const auto& source : sources_) source->Poll(now);
  // Must run before startFrameForFingers, which would overwrite Ended with Stationary and leave
  // the lifted finger in the list.
  retireLiftedFingers();
  startFrameForFingers();
  scrollDelta_ = {0, 0};
  // Once one event has to wait, every later one waits behind it, so that a source's events are
  // seen in the order it fed them.
  std::size_t applied = 0;
  while (applied < pending_.size() &&
         std::visit([this](const auto& event) { return apply(event); }, pending_[applied])) {
    ++applied;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(applied));
}

void Input::retireLiftedFingers() {
  std::erase_if(fingers_, [](const Finger& finger) { return isLifted(finger.touch.phase); });
}

void Input::startFrameForFingers() {
  for (Finger& finger : fingers_) {
    // The base for this frame's delta: from x 10, moves to 13 and then 17 give 7, not 4.
    finger.lastFramePosition = finger.touch.position;
    finger.touch.phase = TouchPhase::Stationary;
    finger.touch.deltaPosition = {0, 0};
  }
}

Input::Finger* Input::findFinger(int fingerId) {
  const auto found = std::find_if(fingers_.begin(), fingers_.end(),
                                  [fingerId](const Finger& finger) { return finger.touch.fingerId == fingerId; });
  return found == fingers_.end() ? nullptr : &*found;
}

bool Input::apply(const TouchEvent& event) {
  Finger* finger = findFinger(event.fingerId);
  if (event.kind == TouchEvent::Kind::Down) {
    // The same finger lifted in this frame goes down again in the next one.
    if (finger != nullptr) return !isLifted(finger->touch.phase);
    const bool anotherIsDown = std::any_of(fingers_.begin(), fingers_.end(),
                                           [](const Finger& f) { return !isLifted(f.touch.phase); });
    // Returning true swallows the event. With no entry for this finger, its later moves and lift
    // are dropped as well.
    if (!multiTouchEnabled_ && anotherIsDown) return true;
    fingers_.push_back(Finger{Touch{event.fingerId, TouchPhase::Began, event.position, {0, 0}}, event.position});
    return true;
  }
  if (finger == nullptr || isLifted(finger->touch.phase)) return true;
  Touch& touch = finger->touch;
  const bool began = touch.phase == TouchPhase::Began;
  // A lift in the frame the finger began waits, so a quick tap shows as Began in one frame and
  // Ended in the next.
  if (began && event.kind != TouchEvent::Kind::Move) return false;
  touch.position = event.position;
  if (began) {
    // A finger is seen where it is when its first frame begins; it has no movement yet.
    finger->lastFramePosition = event.position;
    return true;
  }
  touch.deltaPosition = touch.position - finger->lastFramePosition;
  if (event.kind == TouchEvent::Kind::Move) {
    // Measured from the frame's start, so a finger that moves away and back counts as stationary.
    touch.phase = touch.deltaPosition == glm::vec2(0, 0) ? TouchPhase::Stationary : TouchPhase::Moved;
  } else {
    touch.phase = event.kind == TouchEvent::Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
  }
  return true;
}

bool Input::apply(const MouseMoveEvent& event) {
  mousePosition_ = event.position;
  return true;
}

bool Input::apply(const MouseButtonEvent& event) {
  if (!isMouseButton(event.button)) return true;
  MouseButtonState& state = mouseButtons_[static_cast<std::size_t>(event.button)];
  // A repeated press or release changes nothing and is dropped without touching the frame numbers.
  if (event.down == state.held) return true;
  // A click within one batch is down in one frame and up in the next.
  const std::int64_t changedFrame = event.down ? state.upFrame : state.downFrame;
  // Press and release both fed before frame 5: the press sets downFrame to 5, the release finds it
  // equal to frame_ and waits, and frame 6 sets upFrame.
  if (changedFrame == frame_) return false;
  state.held = event.down;
  (event.down ? state.downFrame : state.upFrame) = frame_;
  return true;
}

bool Input::apply(const MouseScrollEvent& event) {
  // Summed because several wheel events can arrive for one frame; BeginFrame has set the total
  // back to zero.
  scrollDelta_ += event.delta;
  return true;
}

}  // namespace ashen::engine
