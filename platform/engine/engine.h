// The engine: the frame loop over every live component, the frame routines, delayed calls,
// end-of-frame destruction and scene operations. One engine is current per process; tests make
// their own and drive frames with an explicit frame time.
//
// Order of one frame: input fed since the last frame applied, web request states published,
// queued scene operations, Start of new components, fixed steps, Update, delayed calls, tweens,
// virtual-camera brains, frame routines, LateUpdate, routines waiting for the end of the frame, end-of-frame destruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/input.h"
#include "platform/engine/random.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"

namespace ashen::web {
class WebClient;
}
namespace ashen::tween {
class TweenManager;
}
namespace ashen::vcam {
class VirtualCameraSystem;
}

namespace ashen::engine {

class Component;
class GameObject;

class Engine {
 public:
  Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  static Engine& Current();
  static bool HasCurrent();

  // Runs one frame that lasted `frameSeconds` of real time.
  void Step(double frameSeconds);
  void RunFrames(int frames, double frameSeconds = 1.0 / 30.0);
  // Runs frames of `frameSeconds` until `seconds` of real time have passed.
  void RunFor(double seconds, double frameSeconds = 1.0 / 30.0);

  TimeState& time() { return time_; }
  RandomSource& random() { return random_; }
  // The web client whose requests this engine's frames publish; made on first use with the
  // CA file of Application::extraCaFile().
  web::WebClient& web();
  // The tweens this engine's frames advance; made on first use.
  tween::TweenManager& tweens();
  // The live virtual cameras and the brains this engine's frames advance; made on first use.
  vcam::VirtualCameraSystem& vcams();
  SceneManager& scenes() { return *scenes_; }
  RoutineScheduler& routines() { return routines_; }

  // The per-engine state of a facility built above the engine (the 2D physics world), made on
  // first use from this engine. It outlives the scenes, so that components being destroyed at
  // shutdown still reach it. Queries ask for it on every call: a short list beats a hash here.
  template <typename T>
  T& extension() {
    for (const auto& [type, held] : extensions_) {
      if (*type == typeid(T)) return *static_cast<T*>(held.get());
    }
    auto made = std::make_shared<T>(*this);
    T& result = *made;
    extensions_.emplace_back(&typeid(T), std::move(made));
    return result;
  }

  void SendApplicationFocus(bool focused);
  void SendApplicationPause(bool paused);

  // The first live component of type T, in creation order.
  template <typename T>
  T* FindObjectOfType() const {
    for (Component* component : components_) {
      if (auto* typed = dynamic_cast<T*>(component); typed != nullptr && isLive(component)) return typed;
    }
    return nullptr;
  }

  // Every live component of type T, in creation order.
  template <typename T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> found;
    for (Component* component : components_) {
      if (auto* typed = dynamic_cast<T*>(component); typed != nullptr && isLive(component)) found.push_back(typed);
    }
    return found;
  }

  std::size_t componentCount() const;

 private:
  friend class Component;
  friend class GameObject;
  friend class Input;

  struct DelayedCall {
    std::function<void()> action;
    const Component* host;
    double dueTime;
    std::int64_t notBeforeFrame;
  };

  void registerComponent(Component* component);
  void unregisterComponent(Component* component);
  void queueStart(Component* component);
  void queueDestroy(std::weak_ptr<GameObject> object);
  void queueDestroy(std::weak_ptr<Component> component);
  void addDelayedCall(const Component* host, std::function<void()> action, double delaySeconds);
  void cancelDelayedCalls(const Component* host);

  static bool isLive(const Component* component);
  template <typename Call>
  void forEachLiveComponent(Call call);
  class PassScope;
  template <typename Call>
  void callKeepingAlive(Component& component, Call& call);
  // Keeps a component just destroyed until its call returns, if the engine is calling it.
  void keepIfBeingCalled(std::shared_ptr<Component> component);
  void releaseAfterCall(const Component* component);
  void runStarts();
  void runDelayedCalls();
  void runDestroys();
  void compact();

  // Declared first, so that it is released last.
  std::vector<std::pair<const std::type_info*, std::shared_ptr<void>>> extensions_;
  TimeState time_;
  RandomSource random_;
  std::unique_ptr<web::WebClient> web_;
  std::unique_ptr<tween::TweenManager> tweens_;
  std::unique_ptr<vcam::VirtualCameraSystem> vcams_;
  std::unique_ptr<SceneManager> scenes_;
  RoutineScheduler routines_;
  Input input_;
  std::vector<Component*> components_;
  std::vector<Component*> pendingStart_;
  std::vector<std::weak_ptr<GameObject>> destroyObjects_;
  std::vector<std::weak_ptr<Component>> destroyComponents_;
  std::vector<DelayedCall> delayed_;
  std::vector<DelayedCall> dueCalls_;
  // The component the engine is calling, and those whose calls run below it (a pass started from
  // inside a call); components destroyed while being called, freed once that call has returned.
  Component* callee_ = nullptr;
  std::vector<Component*> outerCallees_;
  std::vector<std::shared_ptr<Component>> keptUntilCallReturns_;
  bool registryHasHoles_ = false;
  Engine* previous_;
};

}  // namespace ashen::engine
