// JumpClip and its JumpBehavior: moves the director's time to jumpTime when the clip plays.
#pragma once

#include "timeline/director_behaviour.h"

namespace ashen {

class JumpBehavior final : public DirectorBehaviour {
 public:
  double jumpTime = 0;
  void OnBehaviourPlay(const timeline::ClipFrame& frame) override;
};

class JumpClip final : public TemplateClip<JumpBehavior> {
 public:
  // The length of a new clip on a JumpTrack.
  static constexpr double kNewClipDuration = 0.5;

  explicit JumpClip(const timeline::TimelineClip& clip) : TemplateClip(clip.name), jumpTime(clip.fields.Number("jumpTime")) {}
  double jumpTime = 0;

 private:
  void Prepare(JumpBehavior& behaviour, timeline::PlayableDirector& /*resolver*/) override {
    behaviour.jumpTime = jumpTime;
  }
};

}  // namespace ashen
