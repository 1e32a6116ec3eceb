/*
 * Links clip kind names to the code that builds their assets. RegisterTimelineClips hands a
 * ClipKinds one factory per name, and each factory makes a shared ClipAsset from the timeline clip
 * it is given.
 */
#include "timeline/timeline_clip_kinds.h"

#include <memory>

#include "timeline/cir_cle_wait_clip.h"
#include "timeline/circle_start_clip.h"
#include "timeline/finish_guide_clip.h"
#include "timeline/jump_clip.h"
#include "timeline/material_clip.h"
#include "timeline/pauce_clip.h"
#include "timeline/shake_clip.h"

namespace ashen {
namespace {

template <typename Clip>
std::shared_ptr<timeline::ClipAsset> Make(const timeline::TimelineClip& clip) {
  return std::make_shared<Clip>(clip);
}

}  // namespace

// The string is the key, not the class name, so renaming a class must leave its string alone.
void RegisterTimelineClips(timeline::ClipKinds& kinds) {
  kinds.Register("PauceClip", &Make<PauceClip>);
  kinds.Register("FinishGuideClip", &Make<FinishGuideClip>);
  kinds.Register("JumpClip", &Make<JumpClip>);
  kinds.Register("CircleStartClip", &Make<CircleStartClip>);
  kinds.Register("CirCleWaitClip", &Make<CirCleWaitClip>);
  kinds.Register("ShakeClip", &Make<ShakeClip>);
  kinds.Register("MaterialClip", &Make<MaterialClip>);
}

}  // namespace ashen
