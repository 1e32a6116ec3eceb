// Scripts driving timelines: a tutorial stepped mark by mark through Client.TimeLineManager with
// a finish subscriber, and a director played by name with an end callback.
#include <gtest/gtest.h>

#include "lua/tests/lua_host_fixture.h"
#include "platform/timeline/clip_kinds.h"
#include "timeline/tests/timeline_test_support.h"
#include "timeline/time_line_manager.h"
#include "timeline/timeline_behaviour.h"
#include "timeline/timeline_clip_kinds.h"

namespace ashen::testing {
namespace {

using timelinetest::kFrame;

class TimelineLuaTest : public LuaHostTest {
 protected:
  // The clip kinds have to be registered before a test builds a timeline that names them, such as
  // the "PauceClip" entries of Tutorial().
  TimelineLuaTest() { RegisterTimelineClips(timeline::ClipKinds::Current()); }
  // The manager's subscribers and the end watches hold Lua functions: both end before the
  // environment goes.
  ~TimelineLuaTest() override {
    // Clearing these globals drops the script's own references first. This body runs before the
    // base fixture is torn down, so Lua can still execute here.
    lua().DoString("mgr = nil director = nil behaviour = nil");
    engine::GameObject::DestroyImmediate(&TimeLineManager::Instance()->gameObject());
  }

  timeline::PlayableDirector& director(const std::string& name, timeline::TimelineDefinition definition,
                                       engine::GameObject* parent = nullptr) {
    // Without a parent the object comes from the fixture's makeObject; with one it is created
    // directly below that parent.
    auto& object = parent != nullptr ? *engine::GameObject::Create(name, parent) : makeObject(name);
    auto* made = object.AddComponent<timeline::PlayableDirector>();
    made->SetPlayableAsset(std::make_shared<timeline::TimelineAsset>(name, std::move(definition)));
    return *made;
  }
};

TEST_F(TimelineLuaTest, ATutorialIsSteppedMarkByMarkFromLua) {
  lua().Env().Globals().Set("director", &director("tutorial", timelinetest::Tutorial()));
  lua().DoString(R"(
    mgr = Client.TimeLineManager.Instance
    finished = 0
    mgr:onFinished('+', function() finished = finished + 1 end)
    stops = {}
    function step(id)
      mgr:PlayTimeLine(director, id)
    end
    step(1)
  )");
  // The script has already played step 1. Each round runs up to 3 s: from 1.0 to the mark at 3.0,
  // then from 3.0 to the mark at 5.0.
  for (const int next : {2, 3}) {
    engine.RunFrames(24, kFrame);
    EXPECT_FALSE(eval<bool>("Client.TimelineExtensions.IsPlaying(director)"));
    EXPECT_EQ(eval<int>("mgr.curPauseId"), next);
    // The time is stored before the next step, because PlayTimeLine sets the time itself; the
    // stored value is thus the one the pause left.
    lua().DoString("stops[#stops + 1] = director.time step(mgr.curPauseId)");
  }
  EXPECT_EQ(eval<double>("stops[1]"), 3.0);
  EXPECT_EQ(eval<double>("stops[2]"), 5.0);
  EXPECT_EQ(eval<int>("finished"), 1);
  // PlayTimeLine appends each new id it jumps to, so steps 1, 2 and 3 give three entries although
  // the marks stopped the timeline only twice.
  EXPECT_EQ(eval<int>("#mgr.pausedIds"), 3);
  lua().DoString("mgr:Clear()");
  EXPECT_EQ(eval<int>("mgr.curId"), 0);
  EXPECT_TRUE(errors().empty());
}

TEST_F(TimelineLuaTest, ADirectorPlayedByNameCallsBackAtItsEnd) {
  auto& owner = makeObject("Effects");
  auto* behaviour = owner.AddComponent<TimelineBehaviour>();
  // The director is stored under its object's name, which is why the script can play it as
  // 'Intro'.
  behaviour->AddPlayableDirector(&director("Intro", timelinetest::FlowOf(1.0, timeline::WrapMode::Hold, {}), &owner));
  lua().Env().Globals().Set("behaviour", behaviour);
  lua().DoString(R"(
    ended = 0
    played = behaviour:PlayAndEndCall('Intro', function() ended = ended + 1 end)
    missing = behaviour:Play('Nothing')
  )");
  EXPECT_TRUE(eval<bool>("played:IsGraphPlaying()"));
  EXPECT_TRUE(eval<bool>("missing == nil"));
  // Ten frames are 1.25 s, enough to pass the 1 s duration and let the end watch call back.
  engine.RunFrames(10, kFrame);
  EXPECT_EQ(eval<int>("ended"), 1);
  EXPECT_TRUE(eval<bool>("behaviour.PlayableDictionary.Intro == played"));
  // The destructor does not clear this global, so the test drops its reference to the director
  // itself.
  lua().DoString("played = nil");
}

}  // namespace
}  // namespace ashen::testing
