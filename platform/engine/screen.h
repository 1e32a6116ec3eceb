// The screen the player draws to: its size and the safe area, player settings on the desktop.
#pragma once

namespace ashen::engine {

struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

class Screen {
 public:
  static int width();
  static int height();
  // The part of the screen free of notches and rounded corners; the whole screen by default.
  static Rect safeArea();
  static void SetSize(int width, int height);
  static void SetSafeArea(const Rect& area);
};

}  // namespace ashen::engine
