// The gesture recogniser: turns each frame's touches into that frame's notifications. It follows
// one finger (taps, long taps, drags) or the first two fingers down together (pinches); a third
// finger is ignored, and after a two-finger touch nothing new begins until every finger is up.
#pragma once

#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/input.h"
#include "platform/gesture/gesture.h"

namespace ashen::gesture {

class GestureRecognizer {
 public:
  // Appends this frame's notifications to `out`, in the order of GestureKind. `now` is the
  // frame's real time in seconds.
  void Recognise(std::span<const engine::Touch> touches, double now, const GestureSettings& settings,
                 std::vector<Gesture>& out);
  // Drops what is under way without notifying; with `fingersDown`, the touches now down are
  // ignored until they are all lifted.
  void Reset(bool fingersDown);

 private:
  enum class Phase { Idle, OneFinger, TwoFingers, Lingering, Ignoring };

  // The one finger followed.
  struct Press {
    int finger = 0;
    glm::vec2 start{0, 0};
    glm::vec2 lastDown{0, 0};
    glm::vec2 lastDrag{0, 0};
    double startTime = 0;
    bool dragging = false;
    bool longTapped = false;
  };
  // The two fingers followed.
  struct Pair {
    int fingers[2] = {0, 0};
    glm::vec2 start{0, 0};
    glm::vec2 lastMiddle{0, 0};
    float startDistance = 0;
    float lastDistance = 0;
    double startTime = 0;
    bool pinching = false;
  };
  // A tap held back to see whether a second makes it a double tap.
  struct HeldTap {
    bool held = false;
    bool secondDown = false;  // a touch that may be the second tap is down
    glm::vec2 position{0, 0};
    double releaseTime = 0;
    double actionTime = 0;
  };

  void begin(std::span<const engine::Touch> touches, double now, const GestureSettings& settings);
  void stepPress(std::span<const engine::Touch> touches, double now, const GestureSettings& settings);
  void endPress(const engine::Touch& touch, double now, const GestureSettings& settings, bool othersDown);
  void stepPair(std::span<const engine::Touch> touches, double now, const GestureSettings& settings);
  void pinchStep(const engine::Touch& a, const engine::Touch& b, double held, const GestureSettings& settings);
  void startPair(const engine::Touch& a, const engine::Touch& b, double startTime);
  void stepLingering(std::span<const engine::Touch> touches);
  // Raises the held tap when what is down can no longer be its second.
  void releaseHeldTap();
  Gesture& emit(GestureKind kind, glm::vec2 position);
  // A notification of the followed finger, or of the followed pair.
  Gesture& emitPress(GestureKind kind, glm::vec2 position, glm::vec2 delta, double held);
  Gesture& emitPair(GestureKind kind, glm::vec2 middle, float distance, double held);

  Phase phase_ = Phase::Idle;
  Press press_;
  Pair pair_;
  HeldTap heldTap_;
  // Of the frame being recognised.
  int touchCount_ = 0;
  std::vector<Gesture>* out_ = nullptr;
};

}  // namespace ashen::gesture
