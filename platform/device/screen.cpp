#include "platform/device/screen.h"

namespace ashen::device {
namespace {

struct Settings {
  std::int32_t width = Screen::kDefaultWidth;
  std::int32_t height = Screen::kDefaultHeight;
  std::optional<ScreenRect> safeArea;
};

Settings& settings() {
  static Settings instance;
  return instance;
}

}  // namespace

std::int32_t Screen::width() { return settings().width; }
std::int32_t Screen::height() { return settings().height; }

ScreenRect Screen::safeArea() {
  const Settings& s = settings();
  return s.safeArea.value_or(ScreenRect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)});
}

void Screen::SetResolution(std::int32_t width, std::int32_t height) {
  settings().width = width;
  settings().height = height;
}

void Screen::SetSafeArea(std::optional<ScreenRect> area) { settings().safeArea = area; }

}  // namespace ashen::device
