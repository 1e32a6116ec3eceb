/*
 * Reports the end of a guide from the timeline, once for each behaviour copy made by
 * CreatePlayable.
 */
#include "timeline/finish_guide_clip.h"

#include "timeline/time_line_manager.h"

namespace ashen {

void FinishGuideBehavior::OnBehaviourPlay(const timeline::ClipFrame& /*frame*/) {
  if (isPost) return;
  // Set before the event, so that a handler which makes the clip play again cannot raise it twice.
  isPost = true;
  TimeLineManager::Instance()->FinishEvent();
}

}  // namespace ashen
