// A window: a component shown on top of the UI root and hidden again, whose content is a package
// component. The first showing initialises it. Showing and hiding each pass through an animation
// moment, which by default goes straight on (shown at once, hidden at once), so a subclass that
// animates decides when the window is shown or hidden.
#pragma once

#include <memory>

#include "platform/ui/g_component.h"

namespace ashen::ui {

class Window : public GComponent {
 public:
  // Puts the window on top of the root; initialises it the first time.
  void Show();
  // Through the hide animation.
  void Hide();
  // Off the root now.
  void HideImmediately();
  bool isShowing() const { return showing_; }

  GComponent* contentPane() const { return contentPane_.get(); }
  // The content becomes the window's one child, and the window takes its size.
  void SetContentPane(std::shared_ptr<GComponent> content);

  void Dispose() override;

 protected:
  virtual void OnInit() {}
  virtual void DoShowAnimation() { OnShown(); }
  virtual void OnShown() {}
  virtual void DoHideAnimation() { HideImmediately(); }
  virtual void OnHide() {}

 private:
  std::shared_ptr<GComponent> contentPane_;
  bool initialised_ = false;
  bool showing_ = false;
};

}  // namespace ashen::ui
