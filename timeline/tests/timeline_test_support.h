// What the timeline subsystem's tests share: an engine with the game's clips registered, fresh
// run state, directors made from timeline definitions, and a tutorial with three pause marks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/run_state.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/timeline/playable_director.h"
#include "resource/resource_state.h"
#include "sdk/sdk_state.h"
#include "tests/support/log_capture.h"

namespace ashen::timelinetest {

// Eighths of a second add up exactly.
constexpr double kFrame = 0.125;

timeline::TimelineClip Clip(std::string name, double start, double duration, std::string kind,
                            std::vector<timeline::ClipField> fields = {});

// Ten seconds, held at the end; pause marks 1, 2 and 3 at 1, 3 and 5 s (the last finishes the
// guide step) on the "Pauce" track, which the output "Pauce" drives.
timeline::TimelineDefinition Tutorial();

// One custom track named "Flow" with the clips, driven by the output "Flow".
timeline::TimelineDefinition FlowOf(double duration, timeline::WrapMode wrap, std::vector<timeline::TimelineClip> clips);

class TimelineTest : public ::testing::Test {
 protected:
  TimelineTest();

  // A director for the definition on a new object named name (under parent when given).
  timeline::PlayableDirector& MakeDirector(const std::string& name, timeline::TimelineDefinition definition,
                                           engine::GameObject* parent = nullptr);
  void RunFrames(int frames) { engine.RunFrames(frames, kFrame); }

  testing::LogCapture logs;
  RunStateOwner<SdkState> sdk;
  RunStateOwner<ResourceState> resource;
  engine::Engine engine;
};

}  // namespace ashen::timelinetest
