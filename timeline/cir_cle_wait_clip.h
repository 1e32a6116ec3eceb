// CirCleWaitClip and its CircleWaitBehavior: a loop's end. It sends the director back to the
// loop's start unless Lua set skipMarkBack, which lets the timeline pass once.
#pragma once

#include "timeline/director_behaviour.h"

namespace ashen {

class CircleWaitBehavior final : public DirectorBehaviour {
 public:
  void OnBehaviourPlay(const timeline::ClipFrame& frame) override;
};

class CirCleWaitClip final : public TemplateClip<CircleWaitBehavior> {
 public:
  explicit CirCleWaitClip(const timeline::TimelineClip& clip) : TemplateClip(clip.name) {}
};

}  // namespace ashen
