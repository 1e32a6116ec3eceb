#include "platform/ui/g_component.h"

#include <algorithm>
#include <utility>

namespace ashen::ui {

void GComponent::AddChild(std::shared_ptr<GObject> child) {
  if (child == nullptr || isSelfOrAncestor(*child)) return;
  child->RemoveFromParent();
  child->parent_ = this;
  children_.push_back(std::move(child));
  MarkChanged();
}

void GComponent::RemoveChild(GObject& child) {
  const auto found = std::ranges::find_if(children_, [&child](const auto& held) { return held.get() == &child; });
  if (found == children_.end()) return;
  child.parent_ = nullptr;
  children_.erase(found);
  MarkChanged();
}

void GComponent::RemoveChildren() {
  for (const auto& child : children_) child->parent_ = nullptr;
  children_.clear();
  MarkChanged();
}

// A component never holds itself or an ancestor: the tree would own itself and never be freed.
bool GComponent::isSelfOrAncestor(const GObject& object) const {
  for (const GObject* node = this; node != nullptr; node = node->parent()) {
    if (node == &object) return true;
  }
  return false;
}

GObject* GComponent::GetChild(std::string_view name) const {
  const auto found = std::ranges::find_if(children_, [name](const auto& child) { return child->name() == name; });
  return found != children_.end() ? found->get() : nullptr;
}

void GComponent::AddController(std::unique_ptr<Controller> controller) {
  if (controller != nullptr) controllers_.push_back(std::move(controller));
}

Controller* GComponent::GetController(std::string_view name) const {
  const auto found =
      std::ranges::find_if(controllers_, [name](const auto& controller) { return controller->name() == name; });
  return found != controllers_.end() ? found->get() : nullptr;
}

void GComponent::Dispose() {
  if (isDisposed()) return;
  // Each child leaves this list as it is disposed, so dispose a copy.
  const auto children = children_;
  for (const auto& child : children) child->Dispose();
  children_.clear();
  for (const auto& controller : controllers_) controller->onChanged().Clear();
  GObject::Dispose();
}

}  // namespace ashen::ui
