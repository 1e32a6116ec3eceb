#include "platform/ui/ui_root.h"

#include <algorithm>

#include "platform/engine/screen.h"

namespace ashen::ui {

UIRoot& UIRoot::Instance() {
  static UIRoot instance;
  return instance;
}

int UIRoot::width() const { return engine::Screen::width(); }
int UIRoot::height() const { return engine::Screen::height(); }

void UIRoot::SetContentScaleFactor(int designWidth, int designHeight, ScreenMatchMode mode) {
  designWidth_ = designWidth;
  designHeight_ = designHeight;
  matchMode_ = mode;
}

float UIRoot::contentScaleFactor() const {
  if (designWidth_ <= 0 || designHeight_ <= 0) return 1.0f;
  const float byWidth = static_cast<float>(width()) / static_cast<float>(designWidth_);
  const float byHeight = static_cast<float>(height()) / static_cast<float>(designHeight_);
  switch (matchMode_) {
    case ScreenMatchMode::MatchWidth: return byWidth;
    case ScreenMatchMode::MatchHeight: return byHeight;
    case ScreenMatchMode::MatchWidthOrHeight: return std::min(byWidth, byHeight);
  }
  return 1.0f;
}

}  // namespace ashen::ui
