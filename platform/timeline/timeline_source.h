// The readable source form of a timeline, which the packer turns into a bundle's TimelineAsset:
//
//   {"duration": 6.0, "wrapMode": "Hold" | "Loop" | "None",
//    "tracks": [{"name": "Pauce", "kind": "Activation" | "Control" | "Animation" | "AudioEvent"
//                | "VirtualCamera" | "Custom",
//                "clips": [{"name": "step1", "kind": "PauceClip", "start": 1.0, "duration": 0.5,
//                           "fields": {"Id": 1, "finishGuideStep": true, "event": "Play_Hit",
//                                      "to": [0, 1, 0]}}]}],
//    "outputs": [{"stream": "Pauce", "track": "Pauce"}, {"stream": "Listener", "track": null}]}
//
// Field values are numbers (bools as 0 or 1), texts or three-number vectors. An output names its
// source track by the track's name, or null for none.
#pragma once

#include <string_view>

#include "platform/timeline/timeline_asset.h"

namespace ashen::timeline {

// Throws std::runtime_error saying what is wrong (and where) when the text is not this form.
TimelineDefinition ParseTimelineSource(std::string_view text);

}  // namespace ashen::timeline
