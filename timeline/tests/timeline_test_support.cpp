/*
 * Builds small timeline definitions and turns them into directors for the timeline tests. Clip
 * makes the entries, Tutorial and FlowOf place them on one custom track with an output pointing at
 * track index 0, and MakeDirector wraps a definition in an asset on a new object. The fixture
 * registers the game's clip kinds before any test body plays them.
 */
#include "timeline/tests/timeline_test_support.h"

#include "platform/timeline/clip_kinds.h"
#include "timeline/timeline_clip_kinds.h"

namespace ashen::timelinetest {

timeline::TimelineClip Clip(std::string name, double start, double duration, std::string kind,
                            std::vector<timeline::ClipField> fields) {
  return {std::move(name), start, duration, std::move(kind), timeline::ClipFields(std::move(fields))};
}

timeline::TimelineDefinition Tutorial() {
  // The track and output share the name "Pauce" because TimeLineManager looks for its pause marks
  // under that name.
  return {10.0,
          timeline::WrapMode::Hold,
          {{"Pauce",
            timeline::TrackKind::Custom,
            {Clip("step1", 1.0, 0.5, "PauceClip", {{"Id", 1.0}}), Clip("step2", 3.0, 0.5, "PauceClip", {{"Id", 2.0}}),
             Clip("step3", 5.0, 0.5, "PauceClip", {{"Id", 3.0}, {"finishGuideStep", 1.0}})}}},
          {{"Pauce", 0}}};
}

timeline::TimelineDefinition FlowOf(double duration, timeline::WrapMode wrap, std::vector<timeline::TimelineClip> clips) {
  return {duration, wrap, {{"Flow", timeline::TrackKind::Custom, std::move(clips)}}, {{"Flow", 0}}};
}

TimelineTest::TimelineTest() { RegisterTimelineClips(timeline::ClipKinds::Current()); }

timeline::PlayableDirector& TimelineTest::MakeDirector(const std::string& name, timeline::TimelineDefinition definition,
                                                       engine::GameObject* parent) {
  // The new object owns the component, so the returned reference is good only while that object
  // lives.
  auto* director = engine::GameObject::Create(name, parent)->AddComponent<timeline::PlayableDirector>();
  director->SetPlayableAsset(std::make_shared<timeline::TimelineAsset>(name, std::move(definition)));
  return *director;
}

}  // namespace ashen::timelinetest
