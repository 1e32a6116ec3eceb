// PauceClip and its PauceMarkBehaviour: a tutorial step's pause mark on the "Pauce" track. When
// the time reaches it, the timeline stops at the mark's start unless TimeLineManager says this
// step was just played.
#pragma once

#include <cstdint>

#include "timeline/director_behaviour.h"

namespace ashen {

class PauceMarkBehaviour final : public DirectorBehaviour {
 public:
  std::int32_t Id = 0;
  bool finishGuideStep = false;

  void OnBehaviourPlay(const timeline::ClipFrame& frame) override;
};

class PauceClip final : public TemplateClip<PauceMarkBehaviour> {
 public:
  explicit PauceClip(const timeline::TimelineClip& clip);

  std::int32_t Id = 0;
  bool finishGuideStep = false;

 private:
  void Prepare(PauceMarkBehaviour& behaviour, timeline::PlayableDirector& resolver) override;
};

}  // namespace ashen
