// The desktop mouse as a phone's fingers: the left button is one finger; the right button dragged
// up or down, or the wheel, pinches two fingers around the pointer. The mouse itself is reported
// too. Free of the window system, so that the mapping is tested without a display.
//
// A long press needs nothing of its own: a left press held still stays one Stationary touch, frame
// after frame, and whoever waits for a long press (a gesture recogniser) sees it as that touch
// held Stationary for kLongPressSeconds of unscaled engine time.
#pragma once

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/input.h"

namespace ashen::window {

inline constexpr double kLongPressSeconds = 0.5;

// What the window reports of the mouse, in window pixels from the top left.
struct PointerInput {
  enum class Kind { Move, ButtonDown, ButtonUp, Wheel };
  Kind kind;
  glm::vec2 position;
  int button = 0;      // 0 left, 1 right, 2 middle
  float wheelY = 0;    // notches, positive away from the user
};

class MouseTouchMapper {
 public:
  // Fingers of a pinch start this far apart; the pointer sits halfway between them.
  static constexpr float kPinchStartSpread = 160;
  static constexpr float kPinchMinSpread = 16;
  // How much one wheel notch changes a pinch's spread.
  static constexpr float kWheelSpreadPerNotch = 24;
  // A wheel pinch lifts its fingers once the wheel has been still this long.
  static constexpr double kWheelPinchIdleSeconds = 0.25;

  explicit MouseTouchMapper(int windowHeight) : windowHeight_(windowHeight) {}
  void SetWindowHeight(int height) { windowHeight_ = height; }

  // The input events for one pointer event at unscaled engine time `now`.
  std::vector<engine::InputEvent> Map(const PointerInput& input, double now);
  // Moves a wheel pinch's fingers to the spread the wheel asked for and lifts them once the wheel
  // is idle; called once the window's events are handled, before every frame.
  std::vector<engine::InputEvent> Tick(double now);

 private:
  enum class Gesture { None, Finger, DragPinch, WheelPinch };
  using Events = std::vector<engine::InputEvent>;

  // Window pixels (top left, y down) to screen pixels (bottom left, y up).
  glm::vec2 toScreen(glm::vec2 windowPosition) const;
  void beginPinch(Gesture gesture, glm::vec2 centre, double now, Events& out);
  void movePinch(float spread, Events& out);
  void endGesture(Events& out);
  void mapButton(const PointerInput& input, glm::vec2 position, double now, Events& out);
  void mapWheel(const PointerInput& input, glm::vec2 position, double now, Events& out);

  int windowHeight_;
  Gesture gesture_ = Gesture::None;
  glm::vec2 pointer_{0, 0};
  // A pinch: its centre, the spread its fingers are at and the one they are to reach.
  glm::vec2 pinchCentre_{0, 0};
  float spread_ = kPinchStartSpread;
  float targetSpread_ = kPinchStartSpread;
  double pinchBegan_ = 0;
  double lastWheel_ = 0;
};

}  // namespace ashen::window
