// CircleStartClip and its CircleStartBehavior: a loop's start, whose time it records as
// TimeLineManager's markTime when it plays.
#pragma once

#include "timeline/director_behaviour.h"

namespace ashen {

class CircleStartBehavior final : public DirectorBehaviour {
 public:
  // Always the resolver's director, even over one set before.
  void OnGraphStart(timeline::PlayableDirector& resolver) override {
    director = resolver.weak<timeline::PlayableDirector>();
  }
  void OnBehaviourPlay(const timeline::ClipFrame& frame) override;
};

class CircleStartClip final : public TemplateClip<CircleStartBehavior> {
 public:
  // The length of a new clip on a CircleStartTrack.
  static constexpr double kNewClipDuration = 2.0;

  explicit CircleStartClip(const timeline::TimelineClip& clip) : TemplateClip(clip.name) {}
};

}  // namespace ashen
