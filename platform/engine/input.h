// Input: the keys of the device as the frame loop sees them. The host reports a key press
// between frames; components ask during the frame whether the key went down in it. Only the
// keys the framework reacts to exist (Escape is the Android Back button).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ashen::engine {

enum class KeyCode : std::uint8_t { Escape };

class Input {
 public:
  // Whether key went down in the frame that is running (in the current engine).
  static bool GetKeyDown(KeyCode key);
  // Called by the host between frames: key goes down in the coming frame.
  static void PressKey(KeyCode key);

 private:
  friend class Engine;
  static constexpr std::size_t kKeyCount = 1;

  std::array<std::int64_t, kKeyCount> downFrame_{-1};
};

}  // namespace ashen::engine
