// Input: keys, touches and the mouse as the frame loop sees them. Sources (the desktop window, a
// touch script, the host) feed events between frames; they are applied together when the next
// frame begins, so every component of a frame reads the same touches. Positions are in screen
// pixels with the origin at the bottom left, y up, as the game's scripts expect of a phone.
// Only the keys the framework reacts to exist (Escape is the Android Back button).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace ashen::engine {

enum class KeyCode : std::uint8_t { Escape };

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  glm::vec2 position{0, 0};
  // How far the finger moved since the last frame; zero in the frame it began.
  glm::vec2 deltaPosition{0, 0};
};

// What a source feeds. A finger goes down, moves and goes up (or is cancelled by the system);
// events for a finger that is not down are ignored.
struct TouchEvent {
  enum class Kind : std::uint8_t { Down, Move, Up, Cancel };
  Kind kind;
  int fingerId;
  glm::vec2 position;
  friend bool operator==(const TouchEvent&, const TouchEvent&) = default;
};
struct MouseMoveEvent {
  glm::vec2 position;
  friend bool operator==(const MouseMoveEvent&, const MouseMoveEvent&) = default;
};
struct MouseButtonEvent {
  int button;  // 0 left, 1 right, 2 middle
  bool down;
  friend bool operator==(const MouseButtonEvent&, const MouseButtonEvent&) = default;
};
struct MouseScrollEvent {
  glm::vec2 delta;  // wheel notches; y positive away from the user
  friend bool operator==(const MouseScrollEvent&, const MouseScrollEvent&) = default;
};
using InputEvent = std::variant<TouchEvent, MouseMoveEvent, MouseButtonEvent, MouseScrollEvent>;

// A source polled when each frame begins, before the events it feeds are applied: a touch script
// hands over what is due by then. `now` is the unscaled time of the frame that is beginning.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(double now) = 0;
};

class Input {
 public:
  // Whether key went down in the frame that is running (in the current engine).
  static bool GetKeyDown(KeyCode key);
  // Called by the host between frames: key goes down in the coming frame.
  static void PressKey(KeyCode key);

  static int touchCount();
  // The touch at `index` (0 to touchCount() - 1) in the order the fingers went down.
  static Touch GetTouch(int index);
  // Off: only the first finger down is reported until it is lifted; others are ignored whole.
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);

  static glm::vec3 mousePosition();
  // Buttons 0-2: held, went down in this frame, went up in this frame.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // The wheel's movement in this frame.
  static glm::vec2 mouseScrollDelta();

  // Called between frames: seen from the next frame on.
  static void Feed(const InputEvent& event);
  // Polled at the start of every frame of the current engine from now on.
  static void AddSource(std::unique_ptr<InputSource> source);

 private:
  friend class Engine;
  static constexpr std::size_t kKeyCount = 1;
  static constexpr std::size_t kMouseButtonCount = 3;

  struct Finger {
    Touch touch;
    glm::vec2 lastFramePosition;
  };
  struct MouseButtonState {
    bool held = false;
    std::int64_t downFrame = -1;
    std::int64_t upFrame = -1;
  };

  static Input& current();
  // Polls the sources and applies what was fed since the last frame, for frame `frame`.
  void BeginFrame(double now, std::int64_t frame);
  void retireLiftedFingers();
  void startFrameForFingers();
  // Whether `event` was applied; false when it must wait for the next frame (a finger cannot
  // begin and end, nor a button go down and up, within one frame).
  bool apply(const TouchEvent& event);
  bool apply(const MouseMoveEvent& event);
  bool apply(const MouseButtonEvent& event);
  bool apply(const MouseScrollEvent& event);
  Finger* findFinger(int fingerId);

  std::array<std::int64_t, kKeyCount> downFrame_{-1};
  std::vector<std::unique_ptr<InputSource>> sources_;
  std::vector<InputEvent> pending_;
  std::vector<Finger> fingers_;
  bool multiTouchEnabled_ = true;
  glm::vec2 mousePosition_{0, 0};
  glm::vec2 scrollDelta_{0, 0};
  std::array<MouseButtonState, kMouseButtonCount> mouseButtons_{};
  std::int64_t frame_ = 0;
};

}  // namespace ashen::engine
