/*
 * Closes a timeline loop: when the clip plays, the director's time is set back to the mark that
 * CircleStartBehavior stored in TimeLineManager.
 */
#include "timeline/cir_cle_wait_clip.h"

#include "timeline/time_line_manager.h"

namespace ashen {

void CircleWaitBehavior::OnBehaviourPlay(const timeline::ClipFrame& /*frame*/) {
  TimeLineManager& manager = *TimeLineManager::Instance();
  // The skip is used up here, so it lets one pass through and the next play of the clip jumps back
  // again.
  if (manager.skipMarkBack()) {
    manager.SetSkipMarkBack(false);
    return;
  }
  if (timeline::PlayableDirector* looped = liveDirector()) looped->SetTime(manager.markTime());
}

}  // namespace ashen
