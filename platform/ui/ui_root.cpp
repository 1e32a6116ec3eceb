#include "platform/ui/ui_root.h"

#include <algorithm>
#include <utility>

#include "platform/engine/screen.h"
#include "platform/ui/g_object.h"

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
  MarkChanged();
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

float UIRoot::designViewWidth() const {
  const float scale = contentScaleFactor();
  return scale > 0 ? static_cast<float>(width()) / scale : 0.0f;
}

float UIRoot::designViewHeight() const {
  const float scale = contentScaleFactor();
  return scale > 0 ? static_cast<float>(height()) / scale : 0.0f;
}

void UIRoot::AddChild(std::shared_ptr<GObject> object) {
  if (object == nullptr) return;
  object->RemoveFromParent();
  children_.push_back(std::move(object));
  MarkChanged();
}

void UIRoot::RemoveChild(GObject& object) {
  const auto found = std::ranges::find_if(children_, [&object](const auto& held) { return held.get() == &object; });
  if (found == children_.end()) return;
  std::erase_if(popups_, [&object](const auto& popup) { return popup.lock().get() == &object; });
  // The erase may drop the last reference; the popup list no longer names the object by then.
  children_.erase(found);
  MarkChanged();
}

void UIRoot::ShowPopup(std::shared_ptr<GObject> popup) {
  if (popup == nullptr) return;
  popup->MakeFullScreen();
  AddChild(popup);
  popups_.push_back(std::move(popup));
}

void UIRoot::HidePopup(GObject& popup) { RemoveChild(popup); }

std::vector<GObject*> UIRoot::popups() const {
  std::vector<GObject*> shown;
  for (const auto& popup : popups_) {
    if (auto held = popup.lock()) shown.push_back(held.get());
  }
  return shown;
}

void UIRoot::DisposeStage() {
  // Disposing takes each object off the root, so work through a copy.
  const auto objects = children_;
  for (const auto& object : objects) object->Dispose();
  children_.clear();
  popups_.clear();
  stageCreated_ = false;
  MarkChanged();
}

}  // namespace ashen::ui
