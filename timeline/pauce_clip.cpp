/*
 * Stops a director at a pause mark when TimeLineManager agrees, and may then report the guide step
 * as finished. PauceClip reads the fields and Prepare copies them into each behaviour.
 */
#include "timeline/pauce_clip.h"

#include "timeline/clip_field_limits.h"
#include "timeline/time_line_manager.h"

namespace ashen {

void PauceMarkBehaviour::OnBehaviourPlay(const timeline::ClipFrame& frame) {
  if (!TimeLineManager::Instance()->PauseTimeLine(Id)) return;
  timeline::PlayableDirector* paused = liveDirector();
  if (paused == nullptr) return;
  paused->Pause();
  // Takes back the overshoot: a mark at 3.0 reached at 3.125 has a local time of 0.125, so the
  // time returns to 3.0.
  paused->SetTime(paused->time() - frame.localTime);
  if (finishGuideStep) TimeLineManager::Instance()->FinishEvent();
}

PauceClip::PauceClip(const timeline::TimelineClip& clip)
    : TemplateClip(clip.name), Id(IntField(clip.fields, "Id")), finishGuideStep(clip.fields.Number("finishGuideStep") != 0) {}

void PauceClip::Prepare(PauceMarkBehaviour& behaviour, timeline::PlayableDirector& /*resolver*/) {
  behaviour.Id = Id;
  behaviour.finishGuideStep = finishGuideStep;
}

}  // namespace ashen
