// TimelineBehaviour on the engine clock: directors by name, restarts, stops, the end watch for
// held, looping and stopped timelines, fast-forward to the end, and directors collected by name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "timeline/tests/timeline_test_support.h"
#include "timeline/timeline_behaviour.h"

namespace ashen::timelinetest {
namespace {

using timeline::WrapMode;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives every test a TimelineBehaviour on the object "Effects" and a way to store directors under
// it.
class TimelineBehaviourTest : public TimelineTest {
 protected:
  // Makes a director of one second without tracks and stores it; the tests then reach it by its
  // object's name.
  timeline::PlayableDirector& Stored(const std::string& name, WrapMode wrap = WrapMode::Hold) {
    auto& director = MakeDirector(name, FlowOf(1.0, wrap, {}), owner.get());
    behaviour->AddPlayableDirector(&director);
    return director;
  }

  // Must stay declared before behaviour, whose initializer uses it.
  std::shared_ptr<engine::GameObject> owner = engine::GameObject::Create("Effects");
  TimelineBehaviour* behaviour = owner->AddComponent<TimelineBehaviour>();
};

TEST_F(TimelineBehaviourTest, PlayingADirectorThatPlaysRestartsItFromItsStart) {
  auto& intro = Stored("Intro");
  EXPECT_EQ(behaviour->Play("Intro"), &intro);
  RunFrames(4);
  // Four frames of 0.125 make 0.5, so the restart below has a time to reset.
  EXPECT_EQ(intro.time(), 0.5);
  behaviour->Play("Intro");
  EXPECT_EQ(intro.time(), 0.0);
  EXPECT_TRUE(intro.IsGraphPlaying());
  // Played twice, yet listed once.
  EXPECT_THAT(behaviour->PlayingList(), ElementsAre(&intro.gameObject()));
}

// "Hidden" is stored but inactive, "Idle" is stored but never played, and "Missing" is not stored.
// PlayToEnd needs a director that was played, so "Idle" gives null there.
TEST_F(TimelineBehaviourTest, NamesNotStoredOrObjectsInactiveGiveNoneAndStopOfANeverPlayedNameDoesNothing) {
  auto& hidden = Stored("Hidden");
  hidden.gameObject().SetActive(false);
  Stored("Idle");
  EXPECT_EQ(behaviour->Play("Missing"), nullptr);
  EXPECT_EQ(behaviour->Play("Hidden"), nullptr);
  EXPECT_EQ(behaviour->Pause("Missing"), nullptr);
  EXPECT_EQ(behaviour->PlayToEnd("Idle"), nullptr);
  behaviour->Stop("Idle");
  behaviour->Stop("Missing");
  EXPECT_THAT(behaviour->PlayingList(), IsEmpty());
  EXPECT_FALSE(behaviour->IsContainPlayableDirector("Missing"));
}

TEST_F(TimelineBehaviourTest, TheEndCallbackRunsOnceAtTheEndNeverForALoopAndAtOnceForAStop) {
  struct Case {
    WrapMode wrap;
    bool stop;
    int frames;
    int calls;
  };
  // Twelve frames are 1.5 seconds, past the end at 1.0, so Hold and None call once. The loop runs
  // 40 frames, five full rounds, without a call; stopped by name, it calls within one frame.
  for (const Case& c : {Case{WrapMode::Hold, false, 12, 1}, Case{WrapMode::Loop, false, 40, 0},
                        Case{WrapMode::Loop, true, 1, 1}, Case{WrapMode::None, false, 12, 1}}) {
    // Loop appears twice, so the added "s" keeps the two names apart; a taken name would not be
    // stored again.
    auto& director = Stored("Cut" + std::to_string(static_cast<int>(c.wrap)) + (c.stop ? "s" : ""), c.wrap);
    int calls = 0;
    behaviour->PlayAndEndCall(director.gameObject().name(), [&calls] { ++calls; });
    if (c.stop) behaviour->Stop(director.gameObject().name());
    RunFrames(c.frames);
    EXPECT_EQ(calls, c.calls) << static_cast<int>(c.wrap) << c.stop;
    // The loop that was not stopped is still playing here, so the empty list is checked only where
    // the end was reached.
    if (c.calls == 1) {
      EXPECT_THAT(behaviour->PlayingList(), IsEmpty());
    }
    // The loop is still being watched, and its callback refers to the local calls. Stopping it and
    // running a frame lets a late callback run while that variable exists.
    behaviour->StopAll();
    RunFrames(1);
  }
}

// The jump goes to the full length, 1.0, and manual mode then keeps the clock from moving the time
// on.
TEST_F(TimelineBehaviourTest, PlayToEndShowsTheLastFrameOnManualTime) {
  auto& intro = Stored("Intro");
  behaviour->Play("Intro");
  EXPECT_EQ(behaviour->PlayToEnd("Intro"), &intro);
  EXPECT_EQ(intro.time(), 1.0);
  EXPECT_EQ(intro.timeUpdateMode(), timeline::DirectorUpdateMode::Manual);
  EXPECT_TRUE(intro.IsGraphDone());
}

// "Boss" is a prefix of both names, so the director played first is returned. Once its object is
// destroyed the same search gives the second, and the list drops the dead entry without a Stop.
TEST_F(TimelineBehaviourTest, DestroyedObjectsLeaveTheListAndNamesGoByPrefix) {
  auto& first = Stored("Boss(Clone)");
  auto& second = Stored("Boss2");
  behaviour->Play("Boss(Clone)");
  behaviour->Play("Boss2");
  EXPECT_EQ(behaviour->GetPlayingDirector("Boss"), &first);
  engine::GameObject::DestroyImmediate(&first.gameObject());
  EXPECT_EQ(behaviour->GetPlayingDirector("Boss"), &second);
  EXPECT_THAT(behaviour->PlayingList(), ElementsAre(&second.gameObject()));
}

TEST_F(TimelineBehaviourTest, AddPlayableDirectorCollectsTheDirectorsBelowTheTimelinesObjectOnce) {
  const auto timelines = engine::GameObject::Create("Timelines");
  auto& a = MakeDirector("A", FlowOf(1.0, WrapMode::Hold, {}), timelines.get());
  const auto group = engine::GameObject::Create("Group", timelines.get());
  auto& b = MakeDirector("B", FlowOf(1.0, WrapMode::Hold, {}), group.get());
  // Shares its name with the director one level higher, which is reached first and keeps the name.
  // Three directors therefore give two entries.
  auto& otherA = MakeDirector("A", FlowOf(1.0, WrapMode::Hold, {}), group.get());
  behaviour->SetTimelinesObject(timelines.get());
  behaviour->AddPlayableDirector();
  // The second call finds the same directors again and must change nothing.
  behaviour->AddPlayableDirector();
  const auto stored = behaviour->PlayableDictionaryItems();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored.at("A"), &a);
  EXPECT_EQ(stored.at("B"), &b);
  EXPECT_NE(stored.at("A"), &otherA);
}

// Goes through a save and a load by hand, first with arrays that match and then with arrays that
// do not.
TEST_F(TimelineBehaviourTest, TheEditorArraysRebuildTheDictionaryOnlyWhenTheirLengthsAgree) {
  auto& transforms = behaviour->transformDictionary();
  const auto anchor = engine::GameObject::Create("Anchor");
  transforms.Set("anchor", &anchor->transform());
  transforms.OnBeforeSerialize();
  EXPECT_THAT(transforms.keys, ElementsAre("anchor"));
  // Rebuilds the entry from the arrays and then empties them, which is why keys is empty below.
  transforms.OnAfterDeserialize();
  EXPECT_EQ(transforms.Find("anchor"), &anchor->transform());
  EXPECT_TRUE(transforms.keys.empty());
  // Two keys against one value: nothing is taken over, not even "a", which has a value at its
  // index. The earlier "anchor" is gone as well, because the items are cleared before the lengths
  // are compared.
  transforms.keys = {"a", "b"};
  transforms.values.resize(1);
  transforms.OnAfterDeserialize();
  EXPECT_FALSE(transforms.ContainsKey("anchor"));
  EXPECT_FALSE(transforms.ContainsKey("a"));
}

}  // namespace
}  // namespace ashen::timelinetest
