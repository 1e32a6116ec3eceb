/*
 * Watches a director frame by frame, first until its graph is valid and then until it is done or
 * gone, and then runs the callbacks. The director is held weakly and looked up again after every
 * frame, so its destruction ends either wait, and the callback still runs.
 */
#include "timeline/end_watch.h"

#include <exception>

#include "base/log.h"

namespace ashen {
namespace {

timeline::PlayableDirector* liveDirector(const std::weak_ptr<timeline::PlayableDirector>& director) {
  timeline::PlayableDirector* found = director.lock().get();
  return found != nullptr && !found->isDestroyed() ? found : nullptr;
}

}  // namespace

engine::Routine EndWatch(std::weak_ptr<timeline::PlayableDirector> director, std::function<void()> call,
                         std::function<void(engine::GameObject&)> afterCall) {
  std::weak_ptr<engine::GameObject> object;
  // The object is noted before the waiting, since the director may no longer be there to ask at
  // the end.
  if (auto* watched = liveDirector(director)) object = watched->gameObject().weak_from_this();
  while (auto* watched = liveDirector(director)) {
    if (watched->IsGraphValid()) break;
    co_await engine::NextFrame();
  }
  while (auto* watched = liveDirector(director)) {
    if (!watched->IsGraphValid() || watched->IsGraphDone()) break;
    co_await engine::NextFrame();
  }
  if (call) {
    try {
      // The exchange empties `call` first, so the function and what it captured are released right
      // after it ran, not when the routine ends.
      std::exchange(call, nullptr)();
    } catch (const std::exception& error) {
      // The exception is logged and not passed on, so afterCall still runs.
      Log::Error("timeline end callback failed: {0}", error.what());
    }
  }
  const auto owner = object.lock();
  if (afterCall && owner && !owner->isDestroyed()) afterCall(*owner);
}

}  // namespace ashen
