#include "platform/ui/g_object.h"

#include <atomic>

#include "platform/ui/g_component.h"
#include "platform/ui/ui_root.h"

namespace ashen::ui {
namespace {

std::uint64_t nextObjectId() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

GObject::GObject() : id_(nextObjectId()) {}

void GObject::MarkChanged() { UIRoot::Instance().MarkChanged(); }

void GObject::SetPosition(float x, float y) {
  if (x_ == x && y_ == y) return;
  x_ = x;
  y_ = y;
  MarkChanged();
}

void GObject::SetSize(float width, float height) {
  if (width_ == width && height_ == height) return;
  width_ = width;
  height_ = height;
  MarkChanged();
}

void GObject::SetScale(float scaleX, float scaleY) {
  if (scaleX_ == scaleX && scaleY_ == scaleY) return;
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  MarkChanged();
}

void GObject::MakeFullScreen() {
  const UIRoot& root = UIRoot::Instance();
  SetPosition(0, 0);
  SetSize(root.designViewWidth(), root.designViewHeight());
}

void GObject::SetVisible(bool visible) { Assign(visible_, visible); }

void GObject::RemoveFromParent() {
  if (parent_ != nullptr) {
    parent_->RemoveChild(*this);
  } else {
    UIRoot::Instance().RemoveChild(*this);
  }
}

void GObject::FireClick() {
  if (disposed_ || !visible_) return;
  // A handler may take the object's screen off the root, dropping the last reference to the
  // whole tree; the tree stays alive until the click has been delivered.
  const GObject* top = this;
  while (top->parent_ != nullptr) top = top->parent_;
  const auto keepAlive = top->weak_from_this().lock();
  onClick_.Call();
}

void GObject::Dispose() {
  if (disposed_) return;
  // Keeps this object alive while it leaves its owner, which may hold the last reference.
  const auto self = weak_from_this().lock();
  RemoveFromParent();
  disposed_ = true;
  onClick_.Clear();
}

}  // namespace ashen::ui
