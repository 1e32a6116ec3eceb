// The UI root: the size the UI lays out in and its content scale for a design resolution.
#pragma once

namespace ashen::ui {

enum class ScreenMatchMode { MatchWidthOrHeight, MatchWidth, MatchHeight };

class UIRoot {
 public:
  static UIRoot& Instance();

  // The root's size in screen pixels: the screen's.
  int width() const;
  int height() const;

  void SetContentScaleFactor(int designWidth, int designHeight, ScreenMatchMode mode);
  ScreenMatchMode matchMode() const { return matchMode_; }
  int designWidth() const { return designWidth_; }
  int designHeight() const { return designHeight_; }
  // Screen pixels per design pixel along the matched side.
  float contentScaleFactor() const;

 private:
  int designWidth_ = 0;
  int designHeight_ = 0;
  ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
};

}  // namespace ashen::ui
