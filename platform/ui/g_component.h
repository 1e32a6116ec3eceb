// A UI object with children and controllers. Children are found by name; the first child with
// a name wins, as the package description lists them. A component class bound to a package item
// (see UIObjectFactory) looks its children up in OnConstructed, which runs once they all exist.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ui/controller.h"
#include "platform/ui/g_object.h"

namespace ashen::ui {

class GComponent : public GObject {
 public:
  // Adds `child` as the last child, taking it from its former parent first. This component
  // itself and its ancestors are refused.
  void AddChild(std::shared_ptr<GObject> child);
  // Takes `child` out of this component; does nothing when it is not a child here.
  void RemoveChild(GObject& child);
  void RemoveChildren();

  GObject* GetChild(std::string_view name) const;
  // The named child when it is a T, null otherwise.
  template <typename T>
  T* GetChild(std::string_view name) const {
    return dynamic_cast<T*>(GetChild(name));
  }
  const std::vector<std::shared_ptr<GObject>>& children() const { return children_; }

  void AddController(std::unique_ptr<Controller> controller);
  Controller* GetController(std::string_view name) const;
  const std::vector<std::unique_ptr<Controller>>& controllers() const { return controllers_; }

  void Dispose() override;

 protected:
  friend class UIPackage;
  // Called when the object has been built from its package item, children and controllers in place.
  virtual void OnConstructed() {}

 private:
  bool isSelfOrAncestor(const GObject& object) const;

  std::vector<std::shared_ptr<GObject>> children_;
  std::vector<std::unique_ptr<Controller>> controllers_;
};

}  // namespace ashen::ui
