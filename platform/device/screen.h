// The screen as the player presents it: its size in pixels and the safe area inside it (the part
// no notch or rounded corner covers). Player settings, set by the host at start-up; a safe area
// that was never set is the whole screen. Main thread only.
#pragma once

#include <cstdint>
#include <optional>

namespace ashen::device {

struct ScreenRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class Screen {
 public:
  static constexpr std::int32_t kDefaultWidth = 1920;
  static constexpr std::int32_t kDefaultHeight = 1080;

  static std::int32_t width();
  static std::int32_t height();
  static ScreenRect safeArea();

  static void SetResolution(std::int32_t width, std::int32_t height);
  // None returns to the whole screen.
  static void SetSafeArea(std::optional<ScreenRect> area);
};

}  // namespace ashen::device
