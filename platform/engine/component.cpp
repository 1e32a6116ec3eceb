/*
 * Keeps a component's enabled state in step with its callbacks, and hands its routines and delayed
 * calls to the current engine. SetEnabled updates the flag and the cached frameReady_ before
 * calling out, so code run from OnEnable or OnDisable already sees the new state.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/guarded_call.h"

namespace ashen::engine {

Transform& Component::transform() const { return gameObject_->transform(); }

bool Component::isActiveAndEnabled() const {
  return !destroyed_ && enabled_ && gameObject_ != nullptr && gameObject_->activeInHierarchy();
}

void Component::refreshFrameReady() { frameReady_ = started_ && isActiveAndEnabled(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || destroyed_) return;
  enabled_ = enabled;
  refreshFrameReady();
  // Before Awake or under an inactive object only the flag changes; no callback runs.
  if (!awoken_ || !gameObject_->activeInHierarchy()) return;
  auto& engine = Engine::Current();
  if (enabled) {
    onEnableCalled_ = true;
    RunGuarded([this] { OnEnable(); });
    // started_ survives disabling, so Start is not queued again once it has run.
    if (!started_) engine.queueStart(this);
  } else {
    onEnableCalled_ = false;
    RunGuarded([this] { OnDisable(); });
    StopAllCoroutines();
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!isActiveAndEnabled()) return {};
  return Engine::Current().routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& routine) { Engine::Current().routines().Stop(routine); }

void Component::StopAllCoroutines() { Engine::Current().routines().StopAll(this); }

void Component::Invoke(std::function<void()> action, double delaySeconds) {
  if (destroyed_) return;
  // Disabling does not cancel the call: runDelayedCalls skips only destroyed or cancelled hosts.
  Engine::Current().addDelayedCall(this, std::move(action), delaySeconds);
}

void Component::CancelInvoke() { Engine::Current().cancelDelayedCalls(this); }

}  // namespace ashen::engine
