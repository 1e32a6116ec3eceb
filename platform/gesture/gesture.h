// What the gesture recognisers report: the kinds of notification in the order they are raised
// within a frame, one notification's payload, and the thresholds that tell the gestures apart.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

namespace ashen::gesture {

// Within one frame, notifications are raised in this order (each at most once a frame).
enum class GestureKind : std::uint8_t {
  Tap,          // a tap held back for a double tap whose time ran out (or that was spoiled)
  TouchStart,   // the first finger went down
  TouchDown,    // each later frame while fingers stay down
  LongTap,      // a finger held still for the long-press time (once per touch)
  DragStart,    // one finger moved the drag threshold from where it went down
  Drag,         // each later frame that finger moved
  Pinch,        // each frame two fingers moved apart or together, past the pinch threshold
  DragEnd,      // the dragging finger was lifted, or a second finger went down
  PinchEnd,     // one of two pinching fingers was lifted
  TwoFingerUp,  // one of two fingers down together was lifted, pinching or not
  TouchUp,      // the last finger was lifted
  DoubleTap,    // a second tap near the first, soon after it
};

struct Gesture {
  GestureKind kind = GestureKind::TouchStart;
  // Fingers down, those lifted in this frame included.
  int touchCount = 0;
  // Screen pixels, from the bottom left. With two fingers, the point midway between them.
  glm::vec2 position{0, 0};
  glm::vec2 startPosition{0, 0};
  // Movement since the last notification of the same kind (for DragStart: since the touch began).
  glm::vec2 deltaPosition{0, 0};
  // Seconds since the touch began (for a tap: how long the finger was down).
  double actionTime = 0;
  // Two-finger notifications (and TouchStart of two fingers down together): the pixels between
  // the fingers, and for Pinch how much that grew since the last pinch step (positive apart,
  // negative together). The frame a finger is lifted still pinches by its last movement.
  float twoFingerDistance = 0;
  float deltaPinch = 0;
};

// The thresholds. Times are seconds of real time, distances screen pixels.
struct GestureSettings {
  // A finger that moves this far from where it went down drags, and is no longer a tap.
  float dragThreshold = 10;
  // Two fingers must change their distance by this much before pinch steps begin; the first
  // step then carries the whole change.
  float pinchThreshold = 5;
  // A tap is a touch released within this time without dragging.
  double tapTime = 0.3;
  // A tap is held back this long for a second one, which must begin within this time of the
  // first's release and this many pixels of it to make a double tap.
  double doubleTapTime = 0.3;
  float doubleTapRadius = 40;
  // A touch held still this long is a long tap, and no longer a tap.
  double longTapTime = 0.5;
};

}  // namespace ashen::gesture
