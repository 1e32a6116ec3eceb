#include "platform/ui/window.h"

#include <utility>

#include "platform/ui/ui_root.h"

namespace ashen::ui {

void Window::Show() {
  if (isDisposed()) return;
  if (!showing_) {
    showing_ = true;
    UIRoot::Instance().AddChild(shared_from_this());
  }
  if (!initialised_) {
    initialised_ = true;
    OnInit();
  }
  // The initialisation may have hidden or disposed of the window.
  if (showing_ && !isDisposed()) DoShowAnimation();
}

void Window::Hide() {
  if (showing_) DoHideAnimation();
}

void Window::HideImmediately() {
  if (!showing_) return;
  showing_ = false;
  // Held while it leaves the root: the root may hold the last reference.
  const auto self = shared_from_this();
  UIRoot::Instance().RemoveChild(*this);
  OnHide();
}

void Window::SetContentPane(std::shared_ptr<GComponent> content) {
  if (contentPane_ != nullptr) RemoveChild(*contentPane_);
  contentPane_ = std::move(content);
  if (contentPane_ == nullptr) return;
  SetSize(contentPane_->width(), contentPane_->height());
  AddChild(contentPane_);
}

void Window::Dispose() {
  if (isDisposed()) return;
  const auto self = shared_from_this();
  showing_ = false;
  contentPane_.reset();
  GComponent::Dispose();
}

}  // namespace ashen::ui
