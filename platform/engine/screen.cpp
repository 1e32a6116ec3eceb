#include "platform/engine/screen.h"

#include <optional>

namespace ashen::engine {
namespace {

// A phone in portrait: the shape the game's screens are designed for.
struct ScreenState {
  int width = 1080;
  int height = 1920;
  std::optional<Rect> safeArea;
};

ScreenState& state() {
  static ScreenState instance;
  return instance;
}

}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }

Rect Screen::safeArea() {
  const auto& s = state();
  return s.safeArea.value_or(Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)});
}

void Screen::SetSize(int width, int height) {
  state().width = width;
  state().height = height;
}

void Screen::SetSafeArea(const Rect& area) { state().safeArea = area; }

}  // namespace ashen::engine
