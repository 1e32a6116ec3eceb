// The game's custom clips on the engine clock: pause marks, guide finish, jumps, loops, the
// camera shake and the material ramp.
#include <gtest/gtest.h>

#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "timeline/tests/timeline_test_support.h"
#include "timeline/time_line_manager.h"

namespace ashen::timelinetest {
namespace {

using timeline::WrapMode;

class TimelineClipsTest : public TimelineTest {
 protected:
  // The base fixture, its engine included, is built before this member, so Instance() is called
  // with an engine in place.
  TimeLineManager& manager = *TimeLineManager::Instance();
};

TEST_F(TimelineClipsTest, APauseMarkWithIdZeroStopsAtItsStartEveryTime) {
  auto& director = MakeDirector("t", FlowOf(4.0, WrapMode::Hold, {Clip("mark", 1.0, 0.5, "PauceClip")}));
  director.Play();
  // Ten frames would reach 1.25 s; the mark stops the graph and the time stays at 1.0.
  RunFrames(10);
  EXPECT_FALSE(director.IsGraphPlaying());
  EXPECT_EQ(director.time(), 1.0);
  // PauseTimeLine refuses only positive ids that match the current or last paused one. Id 0 is let
  // through each time, so the replay stops on the same mark.
  director.Play();
  RunFrames(2);
  EXPECT_FALSE(director.IsGraphPlaying());
  EXPECT_EQ(director.time(), 1.0);
}

TEST_F(TimelineClipsTest, ATutorialStepsFromMarkToMarkAndTheLastStepFinishesTheGuide) {
  auto& director = MakeDirector("tutorial", Tutorial());
  int finished = 0;
  manager.SubscribeFinished(&finished, [&finished] { ++finished; });
  // Id 1 sets the time to 1.0, on a mark that must not stop its own step. The 24 frames could
  // cover 3 s and reach 4.0, but mark 2 stops the graph at 3.0.
  manager.PlayTimeLine(&director, 1);
  RunFrames(24);
  EXPECT_FALSE(director.IsGraphPlaying());
  EXPECT_EQ(director.time(), 3.0);
  EXPECT_EQ(manager.curPauseId(), 2);
  // The step to id 2 starts at 3.0 and meets mark 3 after 2 of the 3 s. That mark raises the
  // finish event, which also empties the subscriber list.
  manager.PlayTimeLine(&director, 2);
  RunFrames(24);
  EXPECT_EQ(director.time(), 5.0);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(manager.HasFinishedSubscribers());
}

TEST_F(TimelineClipsTest, ALoopWaitGoesBackToTheLoopStartUntilSkipMarkBackLetsItPassOnce) {
  // Loop start at 1 s, loop wait at 2 s; the whole timeline loops after 3 s.
  auto& director = MakeDirector("loop", FlowOf(3.0, WrapMode::Loop,
                                               {Clip("start", 1.0, 0.5, "CircleStartClip"),
                                                Clip("wait", 2.0, 0.25, "CirCleWaitClip")}));
  director.Play();
  RunFrames(17);  // 2.125 s: the wait has sent the time back to where the loop start began
  EXPECT_LT(director.time(), 2.0);
  // The mark time lies one frame past the authored start of the loop start clip: 1.0 + 0.125.
  EXPECT_DOUBLE_EQ(manager.markTime(), 1.125);
  manager.SetSkipMarkBack(true);
  // Ten frames cover 1.25 s, enough to get from about 1.125 past the wait at 2.0. Passing it uses
  // up the skip flag.
  RunFrames(10);
  EXPECT_FALSE(manager.skipMarkBack());
  double latest = 0;
  // Forty frames are 5 s, longer than the 3 s timeline, so the playhead wraps and meets the wait
  // again, now without the flag. The highest time is kept because the final one alone can't show
  // that the wait was passed.
  for (int frame = 0; frame < 40; ++frame) {
    RunFrames(1);
    latest = std::max(latest, director.time());
  }
  // The wait ends at 2.0 + 0.25 s. Reaching that shows the one pass, and ending below it shows
  // that the next wait sent the time back.
  EXPECT_GE(latest, 2.25);
  EXPECT_LT(director.time(), 2.25);
}

TEST_F(TimelineClipsTest, AGuideFinishPlayedTwiceInOneGraphRaisesTheEventOnce) {
  auto& director = MakeDirector("guide", FlowOf(3.0, WrapMode::Hold,
                                                {Clip("finish", 0.5, 0.25, "FinishGuideClip"),
                                                 Clip("jump", 1.0, 0.5, "JumpClip", {{"jumpTime", 0.25}})}));
  int raised = 0;
  // Raising the event clears the list, so the test has to subscribe again before it can notice a
  // second raise.
  const auto subscribe = [&] { manager.SubscribeFinished(&raised, [&raised] { ++raised; }); };
  subscribe();
  director.Play();
  RunFrames(6);
  EXPECT_EQ(raised, 1);
  subscribe();
  // Twelve frames from 0.75 s would end at 2.25 s without the jump. The jump at 1.0 returns to
  // 0.25, so the finish clip at 0.5 is crossed again; the counter stays at 1 and the new
  // subscriber stays listed.
  RunFrames(12);
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(manager.HasFinishedSubscribers());
  EXPECT_LT(director.time(), 1.0);
}

TEST_F(TimelineClipsTest, AShakeMovesItsTargetForTheClipAndSetsItDownAtTheRestHeight) {
  const auto camera = engine::GameObject::Create("Cam");
  camera->transform().SetPosition({2, 10, 4});
  auto& director = MakeDirector("shake", FlowOf(2.0, WrapMode::Hold,
                                                {Clip("shake", 0.0, 1.0, "ShakeClip",
                                                      {{"target", std::string("Cam")},
                                                       {"strength", glm::vec3(1, 0, 0)},
                                                       {"vibrato", 2.0}})}));
  director.SetReferenceValue("Cam", camera.get());
  director.Play();
  RunFrames(3);
  EXPECT_NE(camera->transform().position().x, 2.0f);
  // Eleven frames in all make 1.375 s, past the end of the 1 s clip. X and z are back at their old
  // values, while y is 35 instead of the 10 it started with.
  RunFrames(8);
  EXPECT_EQ(camera->transform().position(), glm::vec3(2, 35, 4));
}

TEST_F(TimelineClipsTest, ClipsWhoseReferencesAreNotBoundAreLoggedAndDoNothing) {
  auto& director = MakeDirector("unbound", FlowOf(2.0, WrapMode::Hold,
                                                  {Clip("shake", 0.0, 1.0, "ShakeClip", {{"target", std::string("Cam")}}),
                                                   Clip("ramp", 0.0, 1.0, "MaterialClip",
                                                        {{"render", std::string("Body")},
                                                         {"mat", std::string("Glow")},
                                                         {"key", std::string("_Glow")}})}));
  director.Play();
  RunFrames(10);
  EXPECT_TRUE(logs.contains("ShakeClip shake: nothing is bound to Cam; the clip shakes nothing"));
  EXPECT_TRUE(logs.contains("MaterialClip ramp: Body or Glow is not bound; the clip changes nothing"));
  EXPECT_TRUE(logs.errors().empty());
}

TEST_F(TimelineClipsTest, AMaterialClipPutsItsMaterialOnAndIsHalfwayAtTheMidpoint) {
  const auto body = engine::GameObject::Create("Body");
  auto* renderer = body->AddComponent<render::MeshRenderer>();
  const auto glow = std::make_shared<render::Material>("Glow", render::MaterialDefinition{});
  auto& director = MakeDirector("glow", FlowOf(4.0, WrapMode::Hold,
                                               {Clip("ramp", 1.0, 2.0, "MaterialClip",
                                                     {{"render", std::string("Body")},
                                                      {"mat", std::string("Glow")},
                                                      {"key", std::string("_Glow")},
                                                      {"startValue", 2.0},
                                                      {"endValue", 10.0}})}));
  director.SetReferenceValue("Body", body.get());
  director.SetReferenceValue("Glow", glow);
  director.Play();
  RunFrames(16);  // 2 s: the midpoint of the clip
  EXPECT_EQ(renderer->sharedMaterial(), glow);
  // The value is 2 + 0.5 * (10 - 2) = 6. It is read from the renderer's property block, not from
  // the shared material.
  EXPECT_FLOAT_EQ(renderer->propertyBlock().GetFloat("_Glow"), 6.0f);
}

}  // namespace
}  // namespace ashen::timelinetest
