// The director on the engine clock: clip hooks in order, wrap modes, manual time, built-in
// tracks, and hooks that pause or stop the director in the middle of a walk over its clips.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/timeline/clip_kinds.h"
#include "platform/timeline/playable_director.h"
#include "tests/support/log_capture.h"

namespace ashen::timeline {
namespace {

using ::testing::ElementsAre;

// Eighths of a second add up exactly.
constexpr double kFrame = 0.125;

// A custom clip that writes its hooks into a shared journal and may act on its director.
struct Journal {
  std::vector<std::string> lines;
  // Called from the play hook, in the middle of the director's walk; an empty function leaves the
  // director alone.
  std::function<void(PlayableDirector&)> onPlay;
};

class RecordingBehaviour final : public ClipBehaviour {
 public:
  RecordingBehaviour(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
  void OnGraphStart(PlayableDirector&) override { note("start"); }
  void OnBehaviourPlay(const ClipFrame& frame) override {
    note("play");
    // The line is noted before the action, so anything the action causes, such as a pause, comes
    // later in the journal.
    if (journal_.onPlay) journal_.onPlay(frame.director);
  }
  void OnBehaviourPause(const ClipFrame&) override { note("pause"); }
  void OnPlayableDestroy() override { note("destroy"); }

 private:
  void note(const char* hook) { journal_.lines.push_back(name_ + " " + hook); }
  std::string name_;
  // Held by reference, so the journal must outlive every graph that has one of these behaviours.
  Journal& journal_;
};

class RecordingClip final : public ClipAsset {
 public:
  RecordingClip(std::string name, Journal& journal) : ClipAsset(std::move(name)), journal_(journal) {}
  // Gives each graph a new behaviour, while all of them write to the one journal.
  std::unique_ptr<ClipBehaviour> CreatePlayable(PlayableDirector&) override {
    return std::make_unique<RecordingBehaviour>(name(), journal_);
  }

 private:
  Journal& journal_;
};

// The default kind is the name the fixture registers. Clips on built-in tracks can pass an empty
// kind, since makers are looked up for custom tracks alone.
TimelineClip Clip(std::string name, double start, double duration, std::string kind = "Recording") {
  return {std::move(name), start, duration, std::move(kind), {}};
}

class PlayableDirectorTest : public ::testing::Test {
 protected:
  PlayableDirectorTest() {
    // The engine member is already built when this body runs, which matters because the kinds
    // belong to the current engine.
    ClipKinds::Current().Register("Recording", [this](const TimelineClip& clip) {
      return std::make_shared<RecordingClip>(clip.name, journal);
    });
  }

  PlayableDirector& DirectorOf(TimelineDefinition definition) {
    // Tests that loop call this again on the same director, which stops the previous round's graph
    // and forgets its bindings.
    director->SetPlayableAsset(std::make_shared<TimelineAsset>("cut", std::move(definition)));
    return *director;
  }
  // Clip a covers 0 to 0.5 and b covers 1 to 1.5, which leaves a gap between them and an empty
  // stretch before the end at 2.
  static TimelineDefinition TwoClips(WrapMode wrap = WrapMode::Hold) {
    return {2.0, wrap, {{"marks", TrackKind::Custom, {Clip("a", 0.0, 0.5), Clip("b", 1.0, 0.5)}}}, {}};
  }

  testing::LogCapture logs;
  // Before the engine: graphs still built when the engine goes write their destruction here.
  Journal journal;
  engine::Engine engine;
  std::shared_ptr<engine::GameObject> object = engine::GameObject::Create("Director");
  PlayableDirector* director = object->AddComponent<PlayableDirector>();
};

TEST_F(PlayableDirectorTest, ClipsPlayAndEndAsTheTimePassesThemAndStopDestroysTheGraph) {
  auto& played = DirectorOf(TwoClips());
  played.Play();
  engine.RunFor(1.25, kFrame);
  played.Stop();
  // Both starts come first because the whole graph is built before any clip plays. Clip a pauses
  // at 0.5, its exclusive end, while b is still running at 1.25, so its pause comes from Stop.
  EXPECT_THAT(journal.lines, ElementsAre("a start", "b start", "a play", "a pause", "b play", "b pause", "a destroy",
                                         "b destroy"));
  EXPECT_FALSE(played.IsGraphValid());
  EXPECT_EQ(played.time(), 0.0);
}

TEST_F(PlayableDirectorTest, WrapModesDecideWhatTheEndDoes) {
  struct Case {
    WrapMode wrap;
    bool valid;
    bool done;
    double time;
  };
  // After 2.5 s, Hold stays at 2 and is done, and Loop has wrapped to 0.5. None stopped itself on
  // reaching 2, which put the time back to 0, and later frames no longer move it.
  for (const Case& c : {Case{WrapMode::Hold, true, true, 2.0}, Case{WrapMode::Loop, true, false, 0.5},
                        Case{WrapMode::None, false, false, 0.0}}) {
    auto& played = DirectorOf(TwoClips(c.wrap));
    played.Play();
    engine.RunFor(2.5, kFrame);
    EXPECT_EQ(played.IsGraphValid(), c.valid) << static_cast<int>(c.wrap);
    EXPECT_EQ(played.IsGraphDone(), c.done) << static_cast<int>(c.wrap);
    EXPECT_DOUBLE_EQ(played.time(), c.time) << static_cast<int>(c.wrap);
  }
}

TEST_F(PlayableDirectorTest, ManualTimeMovesOnlyWhenSetAndPauseKeepsTheTime) {
  auto& played = DirectorOf(TwoClips());
  played.SetTimeUpdateMode(DirectorUpdateMode::Manual);
  played.Play();
  engine.RunFrames(4, kFrame);
  EXPECT_EQ(played.time(), 0.0);
  // The director has been playing all along, so changing the mode is enough to make it move: two
  // frames bring it to 0.25, where the pause keeps it.
  played.SetTimeUpdateMode(DirectorUpdateMode::GameTime);
  engine.RunFrames(2, kFrame);
  played.Pause();
  engine.RunFrames(4, kFrame);
  EXPECT_DOUBLE_EQ(played.time(), 0.25);
  EXPECT_TRUE(played.IsGraphValid());
  EXPECT_FALSE(played.IsGraphPlaying());
}

TEST_F(PlayableDirectorTest, AHookThatPausesOrStopsItsDirectorEndsTheWalkSafely) {
  for (const bool stop : {false, true}) {
    auto& played = DirectorOf(TwoClips());
    // The first round leaves a paused graph, and setting the next timeline destroys it. Clearing
    // after that call keeps those destroy lines out of this round.
    journal.lines.clear();
    journal.onPlay = [stop](PlayableDirector& d) { stop ? d.Stop() : d.Pause(); };
    played.Play();
    // One frame moves the time to 0.125, inside clip a, so the hook acts during the walk.
    engine.RunFrames(1, kFrame);
    std::vector<std::string> expected{"a start", "b start", "a play", "a pause"};
    // The destroy lines follow the pause because a Stop made during the walk puts the destruction
    // off until the walk is over.
    if (stop) expected.insert(expected.end(), {"a destroy", "b destroy"});
    EXPECT_EQ(journal.lines, expected) << stop;
    EXPECT_EQ(played.IsGraphValid(), !stop);
    EXPECT_FALSE(played.IsGraphPlaying());
  }
}

TEST_F(PlayableDirectorTest, BuiltInTracksDriveTheirBoundObjects) {
  const auto shown = engine::GameObject::Create("Shown");
  const auto source = engine::GameObject::Create("Source");
  const auto mover = engine::GameObject::Create("Mover");
  // Starts switched off, so that finding it active later proves the control clip did it.
  source->SetActive(false);
  TimelineClip move = Clip("move", 0.0, 1.0, "");
  move.fields = ClipFields({{"from", glm::vec3(0.0f)}, {"to", glm::vec3(4.0f, 0.0f, 0.0f)}});
  auto& played = DirectorOf({2.0, WrapMode::Hold,
                             {{"show", TrackKind::Activation, {Clip("on", 1.0, 0.5, "")}},
                              {"control", TrackKind::Control, {Clip("fx", 0.0, 1.0, "")}},
                              {"move", TrackKind::Animation, {move}}},
                             {}});
  // The indexes follow the order of the tracks above. The control track takes its object per clip,
  // so it needs a clip index too.
  played.SetGenericBinding(0, shown.get());
  played.SetControlSource(1, 0, source.get());
  played.SetGenericBinding(2, mover.get());
  played.Play();
  // The time is now 0.5: before the activation clip, inside the control clip, and halfway through
  // the move from 0 to 4, hence 2.
  engine.RunFrames(4, kFrame);
  EXPECT_FALSE(shown->activeSelf());
  EXPECT_TRUE(source->activeSelf());
  EXPECT_FLOAT_EQ(mover->transform().localPosition.x, 2.0f);
  // Five more frames reach 1.125, inside the activation clip that runs from 1 to 1.5.
  engine.RunFrames(5, kFrame);
  EXPECT_TRUE(shown->activeSelf());
}

TEST_F(PlayableDirectorTest, AClipOfAnUnknownKindDoesNothingAndIsLogged) {
  auto& played = DirectorOf({1.0, WrapMode::Hold, {{"t", TrackKind::Custom, {Clip("odd", 0.0, 0.5, "Nobody")}}}, {}});
  played.Play();
  engine.RunFrames(2, kFrame);
  // With no maker found, the clip has no behaviour, so no hook can write a line even though the
  // time passes through it.
  EXPECT_TRUE(journal.lines.empty());
  EXPECT_TRUE(logs.contains("Timeline cut: clip odd is of an unknown kind Nobody; it does nothing"));
}

}  // namespace
}  // namespace ashen::timeline
