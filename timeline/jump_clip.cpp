/*
 * Sends the live director to the jumpTime that JumpClip::Prepare copied into the behaviour's
 * template.
 */
#include "timeline/jump_clip.h"

namespace ashen {

void JumpBehavior::OnBehaviourPlay(const timeline::ClipFrame& /*frame*/) {
  if (timeline::PlayableDirector* jumped = liveDirector()) jumped->SetTime(jumpTime);
}

}  // namespace ashen
