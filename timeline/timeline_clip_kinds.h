// The custom clips of the game's timelines, registered by kind name with a director engine.
#pragma once

#include "platform/timeline/clip_kinds.h"

namespace ashen {

void RegisterTimelineClips(timeline::ClipKinds& kinds);

}  // namespace ashen
