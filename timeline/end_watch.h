// The end watch: a frame routine that waits for a director's graph to be built, then for it to
// end (done, or destroyed by a stop), and then calls back once. A looping timeline never ends,
// so its callback never runs.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/routine.h"
#include "platform/timeline/playable_director.h"

namespace ashen {

// `afterCall` runs after the callback, while the director's object still exists.
engine::Routine EndWatch(std::weak_ptr<timeline::PlayableDirector> director, std::function<void()> call,
                         std::function<void(engine::GameObject&)> afterCall = {});

}  // namespace ashen
