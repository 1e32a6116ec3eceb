// The base of the clip behaviours that act on their director: it takes the director from the
// graph's resolver when the graph starts, unless it has one already.
#pragma once

#include <memory>

#include "platform/timeline/clip_behaviour.h"
#include "platform/timeline/playable_director.h"

namespace ashen {

class DirectorBehaviour : public timeline::ClipBehaviour {
 public:
  std::weak_ptr<timeline::PlayableDirector> director;

  void OnGraphStart(timeline::PlayableDirector& resolver) override {
    if (liveDirector() == nullptr) director = resolver.weak<timeline::PlayableDirector>();
  }

 protected:
  timeline::PlayableDirector* liveDirector() const {
    timeline::PlayableDirector* found = director.lock().get();
    return found != nullptr && !found->isDestroyed() ? found : nullptr;
  }
};

// A clip asset whose behaviour is made from a template of the asset's own: CreatePlayable hands
// out a copy of it.
template <typename Behaviour>
class TemplateClip : public timeline::ClipAsset {
 public:
  using ClipAsset::ClipAsset;
  Behaviour templateBehaviour;

  std::unique_ptr<timeline::ClipBehaviour> CreatePlayable(timeline::PlayableDirector& resolver) override {
    Prepare(templateBehaviour, resolver);
    return std::make_unique<Behaviour>(templateBehaviour);
  }

 protected:
  // Copies the asset's fields into the template before each copy is made.
  virtual void Prepare(Behaviour& /*behaviour*/, timeline::PlayableDirector& /*resolver*/) {}
};

}  // namespace ashen
