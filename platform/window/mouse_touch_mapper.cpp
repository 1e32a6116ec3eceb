#include "platform/window/mouse_touch_mapper.h"

#include <algorithm>

namespace ashen::window {
namespace {

using engine::TouchEvent;

constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kPinchFingers[] = {0, 1};

}  // namespace

glm::vec2 MouseTouchMapper::toScreen(glm::vec2 windowPosition) const {
  return {windowPosition.x, static_cast<float>(windowHeight_) - windowPosition.y};
}

std::vector<engine::InputEvent> MouseTouchMapper::Map(const PointerInput& input, double now) {
  Events out;
  const glm::vec2 position = toScreen(input.position);
  pointer_ = position;
  out.emplace_back(engine::MouseMoveEvent{position});
  switch (input.kind) {
    case PointerInput::Kind::Move:
      if (gesture_ == Gesture::Finger) out.emplace_back(TouchEvent{TouchEvent::Kind::Move, 0, position});
      // Dragging up spreads the fingers, as zooming in does on a phone.
      if (gesture_ == Gesture::DragPinch) movePinch(kPinchStartSpread + (position.y - pinchCentre_.y), out);
      break;
    case PointerInput::Kind::ButtonDown:
    case PointerInput::Kind::ButtonUp:
      mapButton(input, position, now, out);
      break;
    case PointerInput::Kind::Wheel:
      mapWheel(input, position, now, out);
      break;
  }
  return out;
}

void MouseTouchMapper::mapButton(const PointerInput& input, glm::vec2 position, double now, Events& out) {
  const bool down = input.kind == PointerInput::Kind::ButtonDown;
  out.emplace_back(engine::MouseButtonEvent{input.button, down});
  // One gesture at a time: a button pressed during another gesture only reports the mouse.
  if (down && gesture_ == Gesture::None) {
    if (input.button == kLeft) {
      gesture_ = Gesture::Finger;
      out.emplace_back(TouchEvent{TouchEvent::Kind::Down, 0, position});
    } else if (input.button == kRight) {
      beginPinch(Gesture::DragPinch, position, now, out);
    }
  }
  const bool endsGesture = (input.button == kLeft && gesture_ == Gesture::Finger) ||
                           (input.button == kRight && gesture_ == Gesture::DragPinch);
  if (!down && endsGesture) endGesture(out);
}

void MouseTouchMapper::mapWheel(const PointerInput& input, glm::vec2 position, double now, Events& out) {
  out.emplace_back(engine::MouseScrollEvent{{0, input.wheelY}});
  if (gesture_ == Gesture::None) beginPinch(Gesture::WheelPinch, position, now, out);
  if (gesture_ != Gesture::WheelPinch) return;
  targetSpread_ = std::max(kPinchMinSpread, targetSpread_ + input.wheelY * kWheelSpreadPerNotch);
  lastWheel_ = now;
}

std::vector<engine::InputEvent> MouseTouchMapper::Tick(double now) {
  Events out;
  if (gesture_ != Gesture::WheelPinch) return out;
  // The fingers move from the frame after the one they went down in: moved within their first
  // frame, they would only be seen to begin where the wheel left them.
  if (spread_ != targetSpread_ && now > pinchBegan_) {
    movePinch(targetSpread_, out);
  } else if (spread_ == targetSpread_ && now - lastWheel_ >= kWheelPinchIdleSeconds) {
    endGesture(out);
  }
  return out;
}

void MouseTouchMapper::beginPinch(Gesture gesture, glm::vec2 centre, double now, Events& out) {
  gesture_ = gesture;
  pinchCentre_ = centre;
  spread_ = targetSpread_ = kPinchStartSpread;
  pinchBegan_ = now;
  const glm::vec2 half(spread_ / 2, 0);
  out.emplace_back(TouchEvent{TouchEvent::Kind::Down, kPinchFingers[0], centre - half});
  out.emplace_back(TouchEvent{TouchEvent::Kind::Down, kPinchFingers[1], centre + half});
}

void MouseTouchMapper::movePinch(float spread, Events& out) {
  spread_ = std::max(kPinchMinSpread, spread);
  const glm::vec2 half(spread_ / 2, 0);
  out.emplace_back(TouchEvent{TouchEvent::Kind::Move, kPinchFingers[0], pinchCentre_ - half});
  out.emplace_back(TouchEvent{TouchEvent::Kind::Move, kPinchFingers[1], pinchCentre_ + half});
}

void MouseTouchMapper::endGesture(Events& out) {
  if (gesture_ == Gesture::Finger) {
    out.emplace_back(TouchEvent{TouchEvent::Kind::Up, 0, pointer_});
  } else {
    const glm::vec2 half(spread_ / 2, 0);
    out.emplace_back(TouchEvent{TouchEvent::Kind::Up, kPinchFingers[0], pinchCentre_ - half});
    out.emplace_back(TouchEvent{TouchEvent::Kind::Up, kPinchFingers[1], pinchCentre_ + half});
  }
  gesture_ = Gesture::None;
}

}  // namespace ashen::window
