// The frame loop.
#include "platform/engine/engine.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/guarded_call.h"
#include "platform/engine/application.h"
#include "platform/tween/tween_manager.h"
#include "platform/vcam/virtual_camera_system.h"
#include "platform/web/web_client.h"

namespace ashen::engine {
namespace {
Engine* gCurrent = nullptr;
constexpr std::size_t kPrefetchDistance = 8;
}  // namespace

Engine::Engine() : scenes_(nullptr), routines_(time_), previous_(gCurrent) {
  gCurrent = this;
  scenes_ = std::make_unique<SceneManager>();
  components_.reserve(1024);
}

Engine::~Engine() {
  scenes_->Shutdown();
  scenes_.reset();
  routines_.StopAllRoutines();
  web_.reset();
  tweens_.reset();
  vcams_.reset();
  gCurrent = previous_;
}

Engine& Engine::Current() {
  assert(gCurrent != nullptr && "no engine is running");
  return *gCurrent;
}

bool Engine::HasCurrent() { return gCurrent != nullptr; }

tween::TweenManager& Engine::tweens() {
  if (!tweens_) tweens_ = std::make_unique<tween::TweenManager>();
  return *tweens_;
}

vcam::VirtualCameraSystem& Engine::vcams() {
  if (!vcams_) vcams_ = std::make_unique<vcam::VirtualCameraSystem>();
  return *vcams_;
}

web::WebClient& Engine::web() {
  if (!web_) web_ = std::make_unique<web::WebClient>(web::WebClientSettings{Application::extraCaFile()});
  return *web_;
}

void Engine::RunFrames(int frames, double frameSeconds) {
  for (int i = 0; i < frames; ++i) Step(frameSeconds);
}

void Engine::RunFor(double seconds, double frameSeconds) {
  const double end = time_.realtimeSinceStartup() + seconds - 1e-9;
  while (time_.realtimeSinceStartup() < end) Step(frameSeconds);
}

bool Engine::isLive(const Component* component) {
  return component != nullptr && !component->destroyed_ && component->enabled_ &&
         component->gameObject_->activeInHierarchy();
}

// A pass run from inside a call (a callee that sends the focus, say) leaves that callee's call
// running below its own: the callee stays protected until the pass is over.
class Engine::PassScope {
 public:
  explicit PassScope(Engine& engine) : engine_(engine), outer_(engine.callee_) {
    if (outer_ != nullptr) engine_.outerCallees_.push_back(outer_);
  }
  PassScope(const PassScope&) = delete;
  PassScope& operator=(const PassScope&) = delete;
  ~PassScope() {
    engine_.callee_ = outer_;
    if (outer_ != nullptr) engine_.outerCallees_.pop_back();
  }

 private:
  Engine& engine_;
  Component* const outer_;
};

// Calls `call` on every live component that existed when the pass began.
template <typename Call>
void Engine::forEachLiveComponent(Call call) {
  const PassScope pass(*this);
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Components lie wherever their objects were made; asking for one a few places ahead hides
    // most of the wait for each.
    if (i + kPrefetchDistance < count) __builtin_prefetch(components_[i + kPrefetchDistance]);
    Component* component = components_[i];
    if (component == nullptr || !component->frameReady_) continue;
    callKeepingAlive(*component, call);
  }
}

// The callee is kept alive for its call, so it may destroy itself or its object at once: its
// object then hands it over here rather than freeing it (keepIfBeingCalled). Naming the callee
// does what a reference count taken for every call would, without its atomic operations.
template <typename Call>
void Engine::callKeepingAlive(Component& component, Call& call) {
  callee_ = &component;
  RunGuarded([&] { call(component); });
  // Only a component destroyed during its call can have been kept.
  if (component.destroyed_) releaseAfterCall(&component);
}

void Engine::keepIfBeingCalled(std::shared_ptr<Component> component) {
  const bool beingCalled = component.get() == callee_ ||
                           std::find(outerCallees_.begin(), outerCallees_.end(), component.get()) != outerCallees_.end();
  if (beingCalled) keptUntilCallReturns_.push_back(std::move(component));
}

void Engine::releaseAfterCall(const Component* component) {
  const auto kept = std::find_if(keptUntilCallReturns_.begin(), keptUntilCallReturns_.end(),
                                 [component](const auto& held) { return held.get() == component; });
  if (kept == keptUntilCallReturns_.end()) return;
  // Freed after it has left the list: its destructor may destroy more.
  const std::shared_ptr<Component> released = std::move(*kept);
  keptUntilCallReturns_.erase(kept);
}

void Engine::Step(double frameSeconds) {
  time_.BeginFrame(frameSeconds);
  input_.BeginFrame(time_.unscaledTime(), time_.frameCount());
  if (web_) web_->Update();
  scenes_->RunPendingOperations();
  runStarts();
  for (int steps = time_.TakeFixedSteps(); steps > 0; --steps) {
    forEachLiveComponent([](Component& c) { c.FixedUpdate(); });
  }
  forEachLiveComponent([](Component& c) { c.Update(); });
  runDelayedCalls();
  if (tweens_) tweens_->Advance(time_.deltaTime(), time_.unscaledDeltaTime());
  if (vcams_) vcams_->Advance(time_.deltaTime());
  routines_.RunFramePhase();
  forEachLiveComponent([](Component& c) { c.LateUpdate(); });
  routines_.RunEndOfFramePhase();
  runDestroys();
  compact();
}

void Engine::runStarts() {
  const PassScope pass(*this);
  auto start = [](Component& c) { c.Start(); };
  // Start may add components that start in the same pass.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* component = pendingStart_[i];
    if (component == nullptr || component->started_ || !isLive(component)) continue;
    component->started_ = true;
    component->refreshFrameReady();
    callKeepingAlive(*component, start);
  }
  std::erase_if(pendingStart_, [](Component* c) { return c == nullptr || c->started_; });
}

void Engine::runDelayedCalls() {
  const double now = time_.time();
  const std::int64_t frame = time_.frameCount();
  // Due calls are moved out first: an action may add or cancel delayed calls.
  dueCalls_.clear();
  std::size_t kept = 0;
  for (auto& call : delayed_) {
    if (call.dueTime <= now && call.notBeforeFrame <= frame) {
      dueCalls_.push_back(std::move(call));
    } else {
      delayed_[kept++] = std::move(call);
    }
  }
  delayed_.resize(kept);
  std::stable_sort(dueCalls_.begin(), dueCalls_.end(),
                   [](const DelayedCall& a, const DelayedCall& b) { return a.dueTime < b.dueTime; });
  for (std::size_t i = 0; i < dueCalls_.size(); ++i) {
    const Component* host = dueCalls_[i].host;
    if (host == nullptr || host->destroyed_) continue;
    const auto action = std::move(dueCalls_[i].action);
    RunGuarded(action);
  }
  dueCalls_.clear();
}

void Engine::addDelayedCall(const Component* host, std::function<void()> action, double delaySeconds) {
  delayed_.push_back(DelayedCall{std::move(action), host, time_.time() + std::max(0.0, delaySeconds),
                                 time_.frameCount() + 1});
}

void Engine::cancelDelayedCalls(const Component* host) {
  std::erase_if(delayed_, [host](const DelayedCall& call) { return call.host == host; });
  for (auto& call : dueCalls_) {
    if (call.host == host) call.host = nullptr;
  }
}

void Engine::runDestroys() {
  // Destruction may queue more destruction; run until none is left.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    auto objects = std::move(destroyObjects_);
    auto components = std::move(destroyComponents_);
    destroyObjects_.clear();
    destroyComponents_.clear();
    for (auto& weak : components) {
      if (auto component = weak.lock()) GameObject::DestroyImmediate(component.get());
    }
    for (auto& weak : objects) {
      if (auto object = weak.lock()) GameObject::DestroyImmediate(object.get());
    }
  }
}

void Engine::compact() {
  routines_.Compact();
  if (!registryHasHoles_) return;
  std::erase(components_, nullptr);
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = i;
  registryHasHoles_ = false;
}

void Engine::registerComponent(Component* component) {
  component->registryIndex_ = components_.size();
  components_.push_back(component);
}

void Engine::unregisterComponent(Component* component) {
  if (component->registryIndex_ < components_.size() && components_[component->registryIndex_] == component) {
    components_[component->registryIndex_] = nullptr;
    registryHasHoles_ = true;
  }
  std::replace(pendingStart_.begin(), pendingStart_.end(), component, static_cast<Component*>(nullptr));
}

void Engine::queueStart(Component* component) { pendingStart_.push_back(component); }
void Engine::queueDestroy(std::weak_ptr<GameObject> object) { destroyObjects_.push_back(std::move(object)); }
void Engine::queueDestroy(std::weak_ptr<Component> component) { destroyComponents_.push_back(std::move(component)); }

void Engine::SendApplicationFocus(bool focused) {
  forEachLiveComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::SendApplicationPause(bool paused) {
  forEachLiveComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

std::size_t Engine::componentCount() const {
  return static_cast<std::size_t>(std::count_if(components_.begin(), components_.end(),
                                                [](const Component* c) { return c != nullptr; }));
}

}  // namespace ashen::engine
