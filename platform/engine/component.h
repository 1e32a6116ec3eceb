// Component: behaviour attached to a scene object, called by the engine in its usual order:
// Awake and OnEnable when added (to an active object), Start before its first Update, then
// FixedUpdate / Update / LateUpdate each frame, OnDisable and OnDestroy at the end.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/engine/routine.h"
#include "platform/lua/class_info.h"

namespace ashen::engine {

class GameObject;
class Transform;
class Engine;

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  // Disabling calls OnDisable and stops the component's frame routines.
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool isDestroyed() const { return destroyed_; }

  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& routine);
  void StopAllCoroutines();

  // Calls `action` after `delaySeconds` of game time, on the main thread; never inside the
  // caller, so a delay of 0 runs on the next frame.
  void Invoke(std::function<void()> action, double delaySeconds);
  void CancelInvoke();

  // A weak reference that reads as empty once this component is destroyed.
  template <typename T = Component>
  std::weak_ptr<T> weak() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

 private:
  friend class GameObject;
  friend class Engine;
  friend class RoutineScheduler;

  // Started and active and enabled: what each frame pass asks of every component, kept current
  // by everything that changes either (refreshFrameReady). First, so that it shares a cache line
  // with the table pointer the pass reads next.
  bool frameReady_ = false;
  GameObject* gameObject_ = nullptr;
  // Where the engine's registry holds this component, and the newest routine it hosts (the head
  // of the scheduler's list of its routines): both keep mass destruction linear.
  std::size_t registryIndex_ = 0;
  RoutineSlot newestRoutine_ = kNoRoutineSlot;
  bool enabled_ = true;
  bool awoken_ = false;
  bool onEnableCalled_ = false;
  bool started_ = false;
  bool destroyed_ = false;

  void refreshFrameReady();
};

// The Lua surface of components: the frame routines they host (component_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Component*);

}  // namespace ashen::engine
