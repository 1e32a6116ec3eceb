// Telling taps, long taps, double taps, drags and pinches apart, frame by frame.
#include "platform/gesture/gesture_recognizer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include <glm/geometric.hpp>

namespace ashen::gesture {
namespace {

using engine::Touch;
using engine::TouchPhase;

// A cancelled touch counts as lifted too. Touches can appear in the list during the frame of their
// lift, so being listed does not mean being down.
bool IsLifted(const Touch& touch) { return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled; }

int CountDown(std::span<const Touch> touches) {
  return static_cast<int>(std::count_if(touches.begin(), touches.end(), [](const Touch& t) { return !IsLifted(t); }));
}

// Also finds a finger that has just been lifted, which lets callers read where it ended. The
// pointer refers into the caller's span, so it is used within the frame and not stored.
const Touch* FindFinger(std::span<const Touch> touches, int finger) {
  const auto found = std::find_if(touches.begin(), touches.end(), [finger](const Touch& t) { return t.fingerId == finger; });
  return found == touches.end() ? nullptr : &*found;
}

// The first touch down other than `except`'s.
const Touch* FindDown(std::span<const Touch> touches, std::optional<int> except = std::nullopt) {
  // An empty `except` differs from every finger id, so without one nothing is excluded.
  const auto found = std::find_if(touches.begin(), touches.end(),
                                  [except](const Touch& t) { return !IsLifted(t) && t.fingerId != except; });
  return found == touches.end() ? nullptr : &*found;
}

}  // namespace

void GestureRecognizer::Recognise(std::span<const Touch> touches, double now, const GestureSettings& settings,
                                  std::vector<Gesture>& out) {
  out_ = &out;
  touchCount_ = static_cast<int>(touches.size());
  // Only what this call appends is sorted; anything already in `out` keeps its place.
  const std::size_t first = out.size();
  // Done before the phases, so a touch that begins in this frame cannot pair with an expired tap.
  // With a limit of 0.3 s, a tap released at 1.0 still waits at 1.3 and is raised by the first
  // frame after that. Once a second touch is down, that touch decides instead.
  if (heldTap_.held && !heldTap_.secondDown && now - heldTap_.releaseTime > settings.doubleTapTime) releaseHeldTap();
  switch (phase_) {
    case Phase::Idle: begin(touches, now, settings); break;
    case Phase::OneFinger: stepPress(touches, now, settings); break;
    case Phase::TwoFingers: stepPair(touches, now, settings); break;
    case Phase::Lingering: stepLingering(touches); break;
    case Phase::Ignoring:
      // Only the phase changes here, so a new touch is picked up in the next frame at the
      // earliest.
      if (CountDown(touches) == 0) phase_ = Phase::Idle;
      break;
  }
  // The steps raise notifications as they discover them, for instance DoubleTap before TouchUp,
  // and the sort restores the order of the kinds. Being stable, it keeps equal kinds in the order
  // they were raised.
  std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                   [](const Gesture& a, const Gesture& b) { return a.kind < b.kind; });
  out_ = nullptr;
}

void GestureRecognizer::Reset(bool fingersDown) {
  phase_ = fingersDown ? Phase::Ignoring : Phase::Idle;
  heldTap_ = HeldTap{};
}

// Works only inside Recognise, while out_ is set. The reference points into the output vector and
// holds until that vector reallocates. Fields not set here or by the caller keep their defaults.
Gesture& GestureRecognizer::emit(GestureKind kind, glm::vec2 position) {
  Gesture& gesture = out_->emplace_back();
  gesture.kind = kind;
  gesture.touchCount = touchCount_;
  gesture.position = position;
  return gesture;
}

// Reads press_, so it must run while press_ still describes the touch being reported.
Gesture& GestureRecognizer::emitPress(GestureKind kind, glm::vec2 position, glm::vec2 delta, double held) {
  Gesture& gesture = emit(kind, position);
  gesture.startPosition = press_.start;
  gesture.deltaPosition = delta;
  gesture.actionTime = held;
  return gesture;
}

Gesture& GestureRecognizer::emitPair(GestureKind kind, glm::vec2 middle, float distance, double held) {
  Gesture& gesture = emit(kind, middle);
  gesture.startPosition = pair_.start;
  gesture.twoFingerDistance = distance;
  gesture.actionTime = held;
  return gesture;
}

void GestureRecognizer::releaseHeldTap() {
  if (!heldTap_.held) return;
  Gesture& tap = emit(GestureKind::Tap, heldTap_.position);
  // The tap was made by one finger, whatever is down in the frame that finally raises it; often
  // that is none.
  tap.touchCount = 1;
  tap.startPosition = heldTap_.position;
  tap.actionTime = heldTap_.actionTime;
  heldTap_ = HeldTap{};
}

void GestureRecognizer::begin(std::span<const Touch> touches, double now, const GestureSettings& settings) {
  const Touch* first = FindDown(touches);
  if (first == nullptr) return;
  Gesture& start = emit(GestureKind::TouchStart, first->position);
  start.startPosition = first->position;
  // The tap has not expired, or Recognise would have raised it already, so only the distance is
  // left to check.
  const bool nearHeldTap = heldTap_.held && glm::distance(first->position, heldTap_.position) <= settings.doubleTapRadius;
  // Two fingers landing together form a pair, which cannot be a second tap, so the held tap is
  // raised instead.
  if (nearHeldTap && CountDown(touches) == 1) {
    heldTap_.secondDown = true;
  } else {
    releaseHeldTap();
  }
  if (const Touch* second = FindDown(touches, first->fingerId); second != nullptr) {
    startPair(*first, *second, now);
    start.twoFingerDistance = pair_.startDistance;
    return;
  }
  press_ = Press{first->fingerId, first->position, first->position, first->position, now, false, false};
  phase_ = Phase::OneFinger;
}

// Follows the pressed finger for one frame. A lift ends the press, another finger turns it into a
// pair, and otherwise the movement and the time held decide between drag and long tap.
void GestureRecognizer::stepPress(std::span<const Touch> touches, double now, const GestureSettings& settings) {
  const Touch* touch = FindFinger(touches, press_.finger);
  const Touch* other = FindDown(touches, press_.finger);
  if (touch == nullptr || IsLifted(*touch)) {
    // The finger has vanished from the list without a lift. It is treated as cancelled at its last
    // known position, so it can end a drag but not count as a tap.
    const Touch lifted = touch != nullptr ? *touch : Touch{press_.finger, TouchPhase::Canceled, press_.lastDown, {0, 0}};
    endPress(lifted, now, settings, other != nullptr);
    return;
  }
  const glm::vec2 position = touch->position;
  const double held = now - press_.startTime;
  if (other != nullptr) {
    if (press_.dragging) {
      emitPress(GestureKind::DragEnd, position, position - press_.lastDrag, held);
    }
    releaseHeldTap();
    // The pair inherits the press's start time, so its action time counts from the first finger,
    // while its distances count from this frame.
    startPair(*touch, *other, press_.startTime);
    return;
  }
  emitPress(GestureKind::TouchDown, position, position - press_.lastDown, held);
  press_.lastDown = position;
  // The first step carries the whole movement since the touch began. With a threshold of 10, a
  // finger going from (100, 100) to (106, 108) has moved exactly 10 and raises DragStart with a
  // delta of (6, 8).
  if (!press_.dragging && glm::distance(position, press_.start) >= settings.dragThreshold) {
    press_.dragging = true;
    emitPress(GestureKind::DragStart, position, position - press_.start, held);
    press_.lastDrag = position;
  } else if (press_.dragging && position != press_.lastDrag) {
    emitPress(GestureKind::Drag, position, position - press_.lastDrag, held);
    press_.lastDrag = position;
  }
  // Checked after the drag, so a finger that crosses the drag threshold in this very frame gives
  // no long tap. The flag keeps it to one per press.
  if (!press_.dragging && !press_.longTapped && held >= settings.longTapTime) {
    press_.longTapped = true;
    emitPress(GestureKind::LongTap, position, {0, 0}, held);
  }
  // This touch can no longer be the second tap of a double tap.
  if (heldTap_.secondDown && (press_.dragging || press_.longTapped || held > settings.tapTime)) releaseHeldTap();
}

// Ends the press as a double tap, a held tap or neither. The caller also passes a made-up
// cancelled touch when the finger has vanished.
void GestureRecognizer::endPress(const Touch& touch, double now, const GestureSettings& settings, bool othersDown) {
  const glm::vec2 position = touch.position;
  const double held = now - press_.startTime;
  if (press_.dragging) {
    emitPress(GestureKind::DragEnd, position, position - press_.lastDrag, held);
  }
  const bool isTap = touch.phase == TouchPhase::Ended && !press_.dragging && !press_.longTapped &&
                     held <= settings.tapTime;
  if (isTap && heldTap_.secondDown) {
    emitPress(GestureKind::DoubleTap, position, {0, 0}, held);
    heldTap_ = HeldTap{};
  } else if (isTap) {
    releaseHeldTap();
    // The tap is not raised yet: it waits for a second touch or for its time to run out.
    heldTap_ = HeldTap{true, false, position, now, held};
  } else {
    releaseHeldTap();
  }
  // Another finger is still down, so TouchUp is left to stepLingering, once the last one is
  // lifted.
  if (othersDown) {
    phase_ = Phase::Lingering;
    return;
  }
  emitPress(GestureKind::TouchUp, position, {0, 0}, held);
  phase_ = Phase::Idle;
}

// Both distances start out equal, so the threshold and the first pinch step are measured from
// here.
void GestureRecognizer::startPair(const Touch& a, const Touch& b, double startTime) {
  const float distance = glm::distance(a.position, b.position);
  const glm::vec2 middle = (a.position + b.position) / 2.0f;
  pair_ = Pair{{a.fingerId, b.fingerId}, middle, middle, distance, distance, startTime, false};
  phase_ = Phase::TwoFingers;
}

void GestureRecognizer::stepPair(std::span<const Touch> touches, double now, const GestureSettings& settings) {
  const Touch* a = FindFinger(touches, pair_.fingers[0]);
  const Touch* b = FindFinger(touches, pair_.fingers[1]);
  const double held = now - pair_.startTime;
  // A lifted finger still tells where it was lifted: that last movement is pinched too.
  if (a != nullptr && b != nullptr) pinchStep(*a, *b, held, settings);
  // The pair ends as soon as either finger is lifted or missing.
  if (a != nullptr && b != nullptr && !IsLifted(*a) && !IsLifted(*b)) return;
  if (pair_.pinching) emitPair(GestureKind::PinchEnd, pair_.lastMiddle, pair_.lastDistance, held);
  emitPair(GestureKind::TwoFingerUp, pair_.lastMiddle, pair_.lastDistance, held);
  phase_ = Phase::Lingering;
  // Run in the same frame, so two fingers lifted together give TwoFingerUp and TouchUp at once.
  stepLingering(touches);
}

void GestureRecognizer::pinchStep(const Touch& a, const Touch& b, double held, const GestureSettings& settings) {
  const glm::vec2 middle = (a.position + b.position) / 2.0f;
  const float distance = glm::distance(a.position, b.position);
  if (!IsLifted(a) && !IsLifted(b)) {
    // With a finger lifted this is skipped, as stepLingering raises the TouchDown or TouchUp of
    // that frame.
    emitPair(GestureKind::TouchDown, middle, distance, held).deltaPosition = middle - pair_.lastMiddle;
  }
  pair_.lastMiddle = middle;
  // The absolute difference lets both spreading and closing start a pinch, and once started it
  // lasts until the pair ends.
  if (!pair_.pinching && std::abs(distance - pair_.startDistance) >= settings.pinchThreshold) pair_.pinching = true;
  // lastDistance moves only when a Pinch is raised, so the first one includes what the threshold
  // held back. With a threshold of 20 and distances of 100, 110 and 125, the second frame raises
  // nothing and the third raises a Pinch of 25.
  if (pair_.pinching && distance != pair_.lastDistance) {
    emitPair(GestureKind::Pinch, middle, distance, held).deltaPinch = distance - pair_.lastDistance;
    pair_.lastDistance = distance;
  }
}

// What is left of a two-finger touch: frames down until the last finger is lifted.
void GestureRecognizer::stepLingering(std::span<const Touch> touches) {
  if (const Touch* left = FindDown(touches); left != nullptr) {
    emit(GestureKind::TouchDown, left->position).startPosition = left->position;
    return;
  }
  // With several touches the last in the list gives the position; with an empty list it is (0, 0).
  emit(GestureKind::TouchUp, touches.empty() ? glm::vec2(0, 0) : touches.back().position);
  phase_ = Phase::Idle;
}

}  // namespace ashen::gesture
