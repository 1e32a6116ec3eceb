/*
 * Opens a timeline loop by storing the director's current time in the shared TimeLineManager,
 * where CircleWaitBehavior reads it to jump back.
 */
#include "timeline/circle_start_clip.h"

#include "timeline/time_line_manager.h"

namespace ashen {

void CircleStartBehavior::OnBehaviourPlay(const timeline::ClipFrame& /*frame*/) {
  if (timeline::PlayableDirector* marked = liveDirector()) TimeLineManager::Instance()->SetMarkTime(marked->time());
}

}  // namespace ashen
