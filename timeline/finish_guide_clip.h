// FinishGuideClip and its FinishGuideBehavior: raises TimeLineManager's finish event the first
// time the clip plays in a graph.
#pragma once

#include "timeline/director_behaviour.h"

namespace ashen {

class FinishGuideBehavior final : public DirectorBehaviour {
 public:
  bool isPost = false;
  void OnBehaviourPlay(const timeline::ClipFrame& frame) override;
};

class FinishGuideClip final : public TemplateClip<FinishGuideBehavior> {
 public:
  explicit FinishGuideClip(const timeline::TimelineClip& clip) : TemplateClip(clip.name) {}
};

}  // namespace ashen
