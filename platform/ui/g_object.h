// The base of every UI object: a name, a place and size in its parent (design pixels), a
// visibility, its parent and a click event. Objects are shared: a component owns its children,
// the UI root owns the top-level objects, and callers hold their own references. Every visible
// change bumps the UI root's revision so that a view knows when to draw again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/lua/class_info.h"
#include "platform/ui/event_listener.h"

namespace ashen::ui {

class GComponent;

class GObject : public std::enable_shared_from_this<GObject> {
 public:
  GObject();
  GObject(const GObject&) = delete;
  GObject& operator=(const GObject&) = delete;
  virtual ~GObject() = default;

  // Unique for the process; a view uses it to tell one showing of an alert from the next.
  std::uint64_t id() const { return id_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The address of the package item this object was created from; empty for a child built
  // from its parent's description.
  const std::string& resourceURL() const { return resourceURL_; }

  float x() const { return x_; }
  float y() const { return y_; }
  void SetPosition(float x, float y);
  float width() const { return width_; }
  float height() const { return height_; }
  void SetSize(float width, float height);
  float scaleX() const { return scaleX_; }
  float scaleY() const { return scaleY_; }
  void SetScale(float scaleX, float scaleY);
  // The size of the UI root in design pixels, at the root's origin.
  void MakeFullScreen();

  bool visible() const { return visible_; }
  void SetVisible(bool visible);

  GComponent* parent() const { return parent_; }
  // Takes the object out of its parent or off the UI root; the object itself stays usable.
  void RemoveFromParent();

  EventListener& onClick() { return onClick_; }
  // Delivers a click as a touch would: a hidden or disposed object ignores it. The object and its
  // ancestors outlive the delivery, whatever the handlers do with them.
  void FireClick();

  // Removes the object from its parent, disposes its children and drops its handlers. A
  // disposed object must not be used again; holders only read `isDisposed`.
  virtual void Dispose();
  bool isDisposed() const { return disposed_; }

 protected:
  // Tells the UI root that something on screen may have changed.
  static void MarkChanged();
  // Stores a shown property, telling the UI root when it changed.
  template <typename T>
  static void Assign(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    MarkChanged();
  }

 private:
  friend class GComponent;
  friend class UIPackage;

  std::uint64_t id_;
  std::string name_;
  std::string resourceURL_;
  float x_ = 0;
  float y_ = 0;
  float width_ = 0;
  float height_ = 0;
  float scaleX_ = 1;
  float scaleY_ = 1;
  bool visible_ = true;
  bool disposed_ = false;
  GComponent* parent_ = nullptr;
  EventListener onClick_;
};

// The Lua surface every UI object shares (g_object_lua.cpp).
const lua::ClassInfo& LuaClassOf(const GObject*);

}  // namespace ashen::ui
