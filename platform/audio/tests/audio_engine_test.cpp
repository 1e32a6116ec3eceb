// The engine heard through its capture: what plays, how loud, on which channel, and when the
// callbacks arrive, with the mix stepped by the test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/audio/mixer.h"
#include "platform/audio/tests/audio_engine_fixture.h"
#include "tests/support/log_capture.h"

namespace ashen::audio::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One callback, kept for checking after the run. The label is copied into a string of its own, and
// atMs is the fixture's clock at the dispatch, a multiple of 10.
struct Heard {
  CallbackType type;
  PlayingId playing;
  std::string label;
  int atMs;
};

// Runs 400 ms, twice the media's length, so that a repeated end would show up as a fourth entry.
// The order of the entries is checked too: both markers come before the end.
TEST_F(AudioEngineTest, EndOfEventArrivesOnceWhenTheMediaEndsAndMarkersOnTheWay) {
  std::vector<Heard> heard;
  const PlayingId playing = engine_.PostEvent("Play_Short", kEmitter, [&](const CallbackInfo& info) {
    heard.push_back({info.type, info.playingId, std::string(info.label), elapsedMs_});
  });
  ASSERT_NE(playing, 0u);
  for (int i = 0; i < 40; ++i) RunMs(10);  // the media lasts 200 ms
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].label, "early");
  EXPECT_EQ(heard[0].atMs, 60);  // dispatched after the frame that played its sample (50..60 ms)
  EXPECT_EQ(heard[1].label, "late");
  EXPECT_EQ(heard[1].atMs, 160);
  EXPECT_EQ(heard[2].type, CallbackType::EndOfEvent);
  EXPECT_EQ(heard[2].playing, playing);
  // The last samples lie in the frame from 190 to 200 ms, and the dispatch after that frame
  // already reports the end.
  EXPECT_EQ(heard[2].atMs, 200);
  EXPECT_EQ(engine_.voiceCount(), 0u);
  // The window keeps 20 ms away from the start and the end of the sound, so the edges do not pull
  // the level down.
  EXPECT_NEAR(RmsOf(Mix(), 20, 180).left, kToneRms, 0.01);
  EXPECT_EQ(RmsOf(Mix(), 200, 400).left, 0.0);
}

// The mix is not stepped here: the end has to come from the dispatch alone, as no voice exists
// that could finish. The second dispatch shows that it is not reported again.
TEST_F(AudioEngineTest, AnEventThatPlaysNothingEndsAtTheNextDispatch) {
  int ends = 0;
  ASSERT_NE(engine_.PostEvent("Set_Rain", kEmitter, [&](const CallbackInfo&) { ++ends; }), 0u);
  engine_.RenderAudio();
  engine_.RenderAudio();
  EXPECT_EQ(ends, 1);
}

// A stop with a fade: full level before it, the curve's level half way, silence from its end on.
TEST_F(AudioEngineTest, StopWithAFadeReachesSilenceAtTheFadesEnd) {
  const struct {
    FadeCurve curve;
    // Measured as gain left, not as progress of the fade: 0.293 is 1 - sin(45°), 0.875 is 1 - 0.5³
    // and 0.125 is 0.5³. Constant holds the full level until the fade is over.
    double halfWay;  // the level at the fade's middle, of the full level
  } cases[] = {
      {FadeCurve::Linear, 0.5},      {FadeCurve::Sine, 0.293},   {FadeCurve::Exponential, 0.875},
      {FadeCurve::Logarithmic, 0.125}, {FadeCurve::SCurve, 0.5}, {FadeCurve::Constant, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.curve));
    // Lives for one round, and the callback holds a reference to it. The 600 ms run below outlasts
    // the 400 ms fade, so the end has arrived before the variable goes away.
    int ends = 0;
    ASSERT_NE(engine_.PostEvent("Play_Music", kEmitter, [&](const CallbackInfo&) { ++ends; }), 0u);
    RunMs(100);
    // The capture keeps growing from case to case, so all windows are counted from this moment
    // rather than from 0.
    const int fadeStart = elapsedMs_;
    ASSERT_EQ(engine_.ExecuteActionOnEvent(AudioIdOf("Play_Music"), EventAction::Stop, kEmitter, 400, c.curve),
              AudioResult::Success);
    RunMs(600);
    const PcmMedia mix = Mix();
    EXPECT_NEAR(RmsOf(mix, fadeStart - 50, fadeStart).left, kToneRms, 0.01);
    // The middle of the 400 ms fade is at 200 ms; 10 ms around it hold three periods of a 300 Hz
    // tone, enough for an RMS while the gain changes little.
    EXPECT_NEAR(RmsOf(mix, fadeStart + 195, fadeStart + 205).left / kToneRms, c.halfWay, 0.04);
    // Starts 1 ms after the fade's end and asks for exact zero, so even a faint remainder would
    // fail.
    EXPECT_EQ(RmsOf(mix, fadeStart + 401, fadeStart + 600).left, 0.0);
    EXPECT_EQ(ends, 1);
  }
}

TEST_F(AudioEngineTest, AStopActionInAnEventFadesWhatTheObjectPlays) {
  engine_.PostEvent("Play_Music", kEmitter);
  RunMs(100);
  engine_.PostEvent("Stop_Music", kEmitter);  // 200 ms
  RunMs(300);
  // The last 90 ms begin 210 ms after the stop was posted, just past its 200 ms fade.
  EXPECT_EQ(LastMs(90).left, 0.0);
  EXPECT_EQ(engine_.voiceCount(), 0u);
}

// The cases build on each other, since a switch value stays set: the default has to be heard
// before a global value exists, and the object's own value comes last, while the global one still
// says Stone. Grass and the default share 300 Hz, so the third case proves itself by not giving
// 1200.
TEST_F(AudioEngineTest, SwitchesPickTheMedia) {
  const GameObjectId other = 3;
  ASSERT_EQ(engine_.RegisterGameObject(other, "Other"), AudioResult::Success);
  const struct {
    const char* what;
    AudioId globalValue;  // kInvalidId: left alone
    AudioId objectValue;
    double hz;
  } cases[] = {
      {"the group's default", kInvalidId, kInvalidId, 300},
      {"the global value", AudioIdOf("Stone"), kInvalidId, 1200},
      {"the object's own over the global one", AudioIdOf("Stone"), AudioIdOf("Grass"), 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.globalValue != kInvalidId) engine_.SetSwitch(AudioIdOf("Surface"), c.globalValue, kNoObject);
    if (c.objectValue != kInvalidId) engine_.SetSwitch(AudioIdOf("Surface"), c.objectValue, other);
    engine_.PostEvent("Play_Steps", other);
    RunMs(200);
    EXPECT_NEAR(FrequencyOf(Mix(), elapsedMs_ - 150, elapsedMs_), c.hz, c.hz * 0.03);
    // The stop and one frame come before the next post, so the next window, which opens 50 ms
    // after that post, holds just the new sound.
    engine_.StopAll();
    RunMs(10);
  }
}

// Three posts for two children: the third has to wrap round to the first. Stopping the sound
// between posts must not reset the turn.
TEST_F(AudioEngineTest, ASequenceContainerTakesItsChildrenInTurn) {
  std::vector<double> pitches;
  for (int i = 0; i < 3; ++i) {
    engine_.PostEvent("Play_Turns", kEmitter);
    RunMs(200);
    // The measured frequency is an estimate, so it is rounded to the nearest 100 Hz before
    // comparing: 1187 becomes 1200.
    pitches.push_back(std::round(FrequencyOf(Mix(), elapsedMs_ - 150, elapsedMs_) / 100.0) * 100.0);
    engine_.StopAll(kEmitter);
    RunMs(10);
  }
  EXPECT_THAT(pitches, ElementsAre(300.0, 1200.0, 300.0));
}

// The set drops repeats and sorts, so the order of the draws does not matter, only that both
// pitches turn up. With even, independent draws, 12 posts would miss one of them with a chance of
// 2 / 2^12, about 1 in 2000.
TEST_F(AudioEngineTest, ARandomContainerPlaysEachOfItsChildren) {
  std::set<double> pitches;
  for (int i = 0; i < 12; ++i) {
    engine_.PostEvent("Play_Mixed", kEmitter);
    RunMs(100);
    pitches.insert(std::round(FrequencyOf(Mix(), elapsedMs_ - 80, elapsedMs_) / 100.0) * 100.0);
    engine_.StopAll(kEmitter);
    RunMs(10);
  }
  EXPECT_THAT(pitches, ElementsAre(300.0, 1200.0));
}

// Music_Volume drives the music bus from -40 dB at 0 to 0 dB at 100.
TEST_F(AudioEngineTest, AGameParameterCurveSetsTheLevel) {
  // The levels follow from the curve: 50 gives -20 dB, and 10^(-20/20) is 0.1; 0 gives -40 dB,
  // which is 0.01. The values 150 and -5 count as the nearest end. The row with an own value must
  // stay last, because that value remains on the emitter and would hide later global ones; it
  // expects 0.1 from its own 50, not 0.01 from the global 0.
  const AudioId volume = AudioIdOf("Music_Volume");
  const struct {
    float global;
    float own;  // negative: none
    double level;
  } cases[] = {
      {100, -1, 1.0}, {50, -1, 0.1}, {0, -1, 0.01}, {150, -1, 1.0}, {-5, -1, 0.01}, {0, 50, 0.1},
  };
  engine_.PostEvent("Play_Music", kEmitter);
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.global << " " << c.own);
    engine_.SetGameParameter(volume, c.global);
    if (c.own >= 0) engine_.SetGameParameter(volume, c.own, kEmitter);
    RunMs(100);
    // The tolerance is 3% of the expected level, so the quiet rows are held as tightly as the loud
    // ones. The first 20 ms after each change are left out.
    EXPECT_NEAR(LastMs(80).left / kToneRms, c.level, c.level * 0.03);
  }
}

// The parameter changes while the sound is playing, and the same voice has to follow. 1200 cents
// are a factor of 2^(1200/1200) = 2, so 300 Hz becomes 600.
TEST_F(AudioEngineTest, AGameParameterCurveSetsThePitch) {
  engine_.PostEvent("Play_Pitched", kEmitter);
  RunMs(200);
  EXPECT_NEAR(FrequencyOf(Mix(), elapsedMs_ - 150, elapsedMs_), 300, 9);
  engine_.SetGameParameter(AudioIdOf("Speed"), 10);  // +1200 cents: an octave up
  RunMs(200);
  EXPECT_NEAR(FrequencyOf(Mix(), elapsedMs_ - 150, elapsedMs_), 600, 18);
}

// One voice goes through the whole test, so each step starts from the levels the previous one left
// behind.
TEST_F(AudioEngineTest, StatesMuteAndBusVolumesScaleTheLevel) {
  engine_.PostEvent("Play_Music", kEmitter);
  RunMs(100);
  EXPECT_NEAR(LastMs(80).left, kToneRms, 0.01);
  engine_.PostEvent("Set_Rain", kEmitter);  // -20 dB on the music while it rains
  RunMs(100);
  EXPECT_NEAR(LastMs(80).left / kToneRms, 0.1, 0.005);
  // Takes the -20 dB away again before the bus volume is tried; with both in force the level would
  // be 0.05 instead of 0.5.
  engine_.SetState(AudioIdOf("Weather"), AudioIdOf("Sun"));
  engine_.SetOutputBusVolume(kEmitter, kListener, 0.5f);
  RunMs(100);
  EXPECT_NEAR(LastMs(80).left / kToneRms, 0.5, 0.02);
  engine_.MuteBackgroundMusic(true);
  engine_.PostEvent("Play_Loud", kEmitter);  // on the effects bus: not muted
  RunMs(100);
  // The music is still playing at 300 Hz but muted, so the new 600 Hz tone stands alone. It comes
  // out at 0.5 because the volume set for this emitter and listener applies to it as well.
  EXPECT_NEAR(FrequencyOf(Mix(), elapsedMs_ - 80, elapsedMs_), 600, 18);
  EXPECT_NEAR(LastMs(80).left / kToneRms, 0.5, 0.02);
}

// The listener stands at the origin looking along +z, so +x is its right.
TEST_F(AudioEngineTest, PanningPutsAnEmitterOnItsSide) {
  const struct {
    const char* where;
    glm::vec3 position;
    PanningRule rule;
    // In each row the louder side is 1.0 and the other is given relative to it; a sound straight
    // ahead has both sides at full level.
    double left, right;  // of the full level
  } cases[] = {
      {"right", {10, 0, 0}, PanningRule::Speakers, 0.0, 1.0},
      {"left", {-10, 0, 0}, PanningRule::Speakers, 1.0, 0.0},
      {"ahead", {0, 0, 10}, PanningRule::Speakers, 1.0, 1.0},
      {"right ahead, beyond the speaker", {10, 0, 10}, PanningRule::Speakers, 0.0, 1.0},
      {"right ahead, headphones", {10, 0, 10}, PanningRule::Headphones, 0.323, 1.0},
      {"a little right of ahead", {1, 0, 10}, PanningRule::Speakers, 0.832, 1.0},
      {"far right", {100, 0, 0}, PanningRule::Speakers, 0.0, 1.0},
  };
  engine_.PostEvent("Play_Placed", kEmitter);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    engine_.SetPanningRule(c.rule);
    ASSERT_EQ(engine_.SetPosition(kEmitter, c.position, {0, 0, 1}, {0, 1, 0}), AudioResult::Success);
    RunMs(100);
    const Levels levels = LastMs(80);
    // Attenuation: 0 dB at the listener to -40 dB at 100, linear in dB along the way.
    const double attenuation = std::pow(10.0, -0.4 * static_cast<double>(glm::length(c.position)) / 20.0);
    // At {10, 0, 10} the distance is about 14.14, which gives -5.66 dB or 0.521. With headphones
    // the left side should then measure 0.323 * 0.521 = 0.168, the right side 0.521.
    EXPECT_NEAR(levels.left / kToneRms, c.left * attenuation, 0.02);
    EXPECT_NEAR(levels.right / kToneRms, c.right * attenuation, 0.02);
  }
}

TEST_F(AudioEngineTest, SuspendSilencesAndHoldsTheMixAndWakeGoesOn) {
  int ends = 0;
  engine_.PostEvent("Play_Short", kEmitter, [&](const CallbackInfo& info) {
    // Play_Short also reports its markers through this callback, so the type has to be checked
    // before counting.
    if (info.type == CallbackType::EndOfEvent) ++ends;
  });
  RunMs(100);
  ASSERT_EQ(engine_.Suspend(), AudioResult::Success);
  RunMs(500);
  // The clock and the capture go on while the engine is suspended; what stands still is the sound,
  // which is why its end may not arrive here although 600 ms have passed.
  EXPECT_EQ(LastMs(500).left, 0.0);
  EXPECT_EQ(ends, 0);
  ASSERT_EQ(engine_.WakeUp(), AudioResult::Success);
  // Brings the sound to 190 of its 200 ms, so the end must still be outstanding.
  RunMs(90);
  EXPECT_NEAR(LastMs(80).left, kToneRms, 0.01);
  EXPECT_EQ(ends, 0);
  RunMs(20);  // 100 ms played before and 100 after: the media's 200 ms
  EXPECT_EQ(ends, 1);
}

TEST_F(AudioEngineTest, PauseHoldsAndResumeGoesOnWithFades) {
  int ends = 0;
  engine_.PostEvent("Play_Short", kEmitter, [&](const CallbackInfo& info) {
    if (info.type == CallbackType::EndOfEvent) ++ends;
  });
  const AudioId event = AudioIdOf("Play_Short");
  RunMs(100);
  engine_.ExecuteActionOnEvent(event, EventAction::Pause, kEmitter, 20, FadeCurve::Linear);
  RunMs(300);
  // The window opens 30 ms after the pause, beyond its 20 ms fade.
  EXPECT_EQ(LastMs(270).left, 0.0);
  // Resumes with kNoObject although the pause named the emitter: without an object the action
  // reaches the event wherever it plays.
  engine_.ExecuteActionOnEvent(event, EventAction::Resume, kNoObject, 0, FadeCurve::Linear);
  RunMs(50);
  EXPECT_NEAR(LastMs(40).left, kToneRms, 0.01);
  // Together with the 50 ms before, this is 150 ms since the resume, more than the 100 ms at most
  // that the media had left when it was paused.
  RunMs(100);
  EXPECT_EQ(ends, 1);
}

// A paused voice has nothing audible to fade, so the stop is expected to finish within the next 10
// ms frame rather than after 500 ms. Play_Music would not finish by itself, so the end can be put
// down to the stop.
TEST_F(AudioEngineTest, StoppingAPausedVoiceWithAFadeEndsIt) {
  int ends = 0;
  engine_.PostEvent("Play_Music", kEmitter, [&](const CallbackInfo&) { ++ends; });
  const AudioId event = AudioIdOf("Play_Music");
  RunMs(50);
  engine_.ExecuteActionOnEvent(event, EventAction::Pause, kEmitter, 0, FadeCurve::Linear);
  RunMs(50);
  engine_.ExecuteActionOnEvent(event, EventAction::Stop, kEmitter, 500, FadeCurve::Linear);
  RunMs(10);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(engine_.voiceCount(), 0u);
}

TEST_F(AudioEngineTest, StopAllOnAnObjectLeavesTheOthersPlaying) {
  const GameObjectId other = 3;
  engine_.RegisterGameObject(other, "Other");
  engine_.PostEvent("Play_Loud", kEmitter);
  engine_.PostEvent("Play_Music", other);
  RunMs(50);
  engine_.StopAll(kEmitter);
  RunMs(100);
  // Play_Loud is the 600 Hz tone and Play_Music the 300 Hz one, so the frequency shows which of
  // the two objects is still heard.
  EXPECT_NEAR(FrequencyOf(Mix(), elapsedMs_ - 80, elapsedMs_), 300, 9);
  EXPECT_EQ(engine_.voiceCount(), 1u);
  // Posted on the emitter, yet it has to end the voice of the other object too.
  engine_.PostEvent("Stop_All_Sound", kEmitter);  // the bank's stop-all: everything, everywhere
  RunMs(20);
  EXPECT_EQ(engine_.voiceCount(), 0u);
}

TEST_F(AudioEngineTest, UnloadingABankStopsItsSoundsAndForgetsItsEvents) {
  engine_.PostEvent("Play_Music", kEmitter);
  RunMs(50);
  ASSERT_EQ(engine_.UnloadBank("Test"), AudioResult::Success);
  RunMs(50);
  EXPECT_EQ(LastMs(40).left, 0.0);
  EXPECT_EQ(engine_.voiceCount(), 0u);
  // Opened after the unloading, so it records just the refused post. The later reload needs no new
  // path, since the base path outlives the bank.
  ashen::testing::LogCapture log;
  EXPECT_EQ(engine_.PostEvent("Play_Music", kEmitter), 0u);
  EXPECT_TRUE(log.contains("AudioEngine: no loaded bank has the event " + std::to_string(AudioIdOf("Play_Music"))));
  EXPECT_EQ(engine_.LoadBank("Test"), AudioResult::Success);
  EXPECT_NE(engine_.PostEvent("Play_Music", kEmitter), 0u);
}

TEST_F(AudioEngineTest, BadRequestsAreRefusedAndLogged) {
  const struct {
    const char* what;
    // PostEvent returns a playing id and the other calls an AudioResult, so the lambdas cast both
    // to int to share one table: 0 means no playing id, 2 is the result the other refused calls
    // give.
    std::function<int(AudioEngine&)> call;
    int result;
    const char* logged;  // empty: nothing
  } cases[] = {
      {"an event no bank has", [](AudioEngine& e) { return static_cast<int>(e.PostEvent("Nope", kEmitter)); }, 0,
       "no loaded bank has the event"},
      {"the id 0", [](AudioEngine& e) { return static_cast<int>(e.PostEvent(AudioId{0}, kEmitter)); }, 0, ""},
      {"an unregistered object", [](AudioEngine& e) { return static_cast<int>(e.PostEvent("Play_Short", 99)); }, 0,
       "posted on the unregistered object 99"},
      {"an action on an unknown event",
       [](AudioEngine& e) {
         return static_cast<int>(e.ExecuteActionOnEvent(AudioIdOf("Nope"), EventAction::Stop, kNoObject, 0,
                                                        FadeCurve::Linear));
       },
       2, "no loaded bank has the event"},
      {"an empty group", [](AudioEngine& e) { return static_cast<int>(e.SetSwitch(0, AudioIdOf("Stone"), kEmitter)); },
       2, ""},
      {"an empty state", [](AudioEngine& e) { return static_cast<int>(e.SetState(AudioIdOf("Weather"), 0)); }, 2, ""},
      {"an empty language", [](AudioEngine& e) { return static_cast<int>(e.SetCurrentLanguage("")); }, 2, ""},
      {"an empty bank name", [](AudioEngine& e) { return static_cast<int>(e.LoadBank("")); }, 2, ""},
      {"a bank on no path", [](AudioEngine& e) { return static_cast<int>(e.LoadBank("Elsewhere")); }, 2,
       "no bank Elsewhere.json in the bank paths"},
      {"a missing bank path", [](AudioEngine& e) { return static_cast<int>(e.AddBasePath("/nonexistent/banks")); }, 2,
       ""},
      {"unloading a bank never loaded", [](AudioEngine& e) { return static_cast<int>(e.UnloadBank("Elsewhere")); }, 2,
       ""},
      {"the object 0", [](AudioEngine& e) { return static_cast<int>(e.RegisterGameObject(kNoObject, "none")); }, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ashen::testing::LogCapture log;
    EXPECT_EQ(c.call(engine_), c.result);
    if (*c.logged == '\0') {
      // The streamed text is evaluated only if the expectation fails, that is when there is a
      // first error to show.
      EXPECT_TRUE(log.errors().empty()) << log.errors().front();
    } else {
      // An ASSERT, because front() on an empty list would be undefined.
      ASSERT_EQ(log.errors().size(), 1u);
      EXPECT_THAT(log.errors().front(), HasSubstr(c.logged));
    }
  }
}

// Banks that cannot be loaded: a logged error naming the bank and what is wrong, nothing indexed.
TEST_F(AudioEngineTest, BrokenBanksAreRefusedWithTheirFault) {
  // A piece of JSON without its outer braces; the cases below wrap it in an object with a name. It
  // is sound in itself, so those cases fail because of the media file alone.
  const std::string media = R"("media": [{"name": "m", "file": "m.wav"}], "sounds": [{"name": "S", "media": "m"}],
                               "events": [{"name": "Play_Broken", "actions": [{"type": "play", "target": "S"}]}])";
  Bytes truncated = ToneWav(440, 100);
  truncated.resize(truncated.size() / 2);
  Bytes lying = ToneWav(440, 100);
  // WAV sizes are little-endian, so these bytes read as 0x7FFFFFFF, about 2 GB claimed by a file
  // that holds 100 ms of sound.
  lying[40] = 0xFF, lying[41] = 0xFF, lying[42] = 0xFF, lying[43] = 0x7F;  // the data chunk's size
  const struct {
    const char* what;
    std::string bank;
    Bytes wav;
    const char* logged;
  } cases[] = {
      {"JSON that does not parse", "{\"name\": ", ToneWav(440, 100), "not valid JSON"},
      {"missing media", R"({"name": "B", "media": [{"name": "m", "file": "gone.wav"}]})", {}, "cannot read"},
      {"a sound naming media the bank lacks", R"({"name": "B", "sounds": [{"name": "S", "media": "x"}]})", {},
       "names the missing media \"x\""},
      {"truncated media", "{\"name\": \"B\", " + media + "}", truncated, "media \"m\" (m.wav)"},
      {"media that lies about its size", "{\"name\": \"B\", " + media + "}", lying, "media \"m\" (m.wav)"},
      {"media not WAV or Ogg", "{\"name\": \"B\", " + media + "}", Bytes(64, 7), "neither a WAV nor an Ogg"},
      {"media outside the bank's folder", R"({"name": "B", "media": [{"name": "m", "file": "../m.wav"}]})", {},
       "outside the bank's folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files are overwritten for each case, so nothing of the previous one is left. The file
    // gone.wav is deliberately not written.
    folder_.Write("Broken.json", c.bank);
    folder_.Write("m.wav", c.wav);
    ashen::testing::LogCapture log;
    EXPECT_EQ(engine_.LoadBank("Broken"), AudioResult::Failure);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_THAT(log.errors().front(), HasSubstr("Broken.json"));
    EXPECT_THAT(log.errors().front(), HasSubstr(c.logged));
    EXPECT_FALSE(engine_.bankLoaded("Broken"));
    // Comes after the count of errors, because posting an unknown event logs one of its own. Where
    // the bank's JSON does define the event, this shows that a failed load leaves none of it
    // behind.
    EXPECT_EQ(engine_.PostEvent("Play_Broken", kEmitter), 0u);
  }
}

TEST_F(AudioEngineTest, TheLanguagePicksTheVoiceMedia) {
  // The same file name in two language folders, told apart by pitch.
  folder_.Write("English(US)/hello.wav", ToneWav(300, 500));
  folder_.Write("Chinese/hello.wav", ToneWav(1200, 500));
  folder_.Write("Voices.json", R"({"name": "Voices", "media": [{"name": "hello", "file": "hello.wav", "voice": true}],
    "sounds": [{"name": "Hello", "media": "hello"}],
    "events": [{"name": "Play_Hello", "actions": [{"type": "play", "target": "Hello"}]}]})");
  for (const auto& [language, hz] : {std::pair{"English(US)", 300.0}, std::pair{"Chinese", 1200.0}}) {
    SCOPED_TRACE(language);
    // The language is set before the bank is loaded, because the media is read at loading.
    // Unloading at the end of the round makes the next one read the file again from the other
    // folder.
    ASSERT_EQ(engine_.SetCurrentLanguage(language), AudioResult::Success);
    ASSERT_EQ(engine_.LoadBank("Voices"), AudioResult::Success);
    engine_.PostEvent("Play_Hello", kEmitter);
    RunMs(200);
    EXPECT_NEAR(FrequencyOf(Mix(), elapsedMs_ - 150, elapsedMs_), hz, hz * 0.03);
    engine_.UnloadBank("Voices");
    RunMs(10);
  }
}

TEST_F(AudioEngineTest, WithoutAListenerNothingIsHeard) {
  // The emitter and the bank stay as they were, so the silence comes from the listener's absence
  // alone.
  engine_.UnregisterGameObject(kListener);
  engine_.PostEvent("Play_Loud", kEmitter);
  RunMs(100);
  EXPECT_EQ(LastMs(100).left, 0.0);
}

TEST_F(AudioEngineTest, EveryVoiceInUseDropsTheNextWithAnError) {
  // The mix is not stepped between the posts, so no voice can finish and free its place. The log
  // is opened after this loop to hold the message of the one post too many.
  for (std::size_t i = 0; i < kMaxVoices; ++i) engine_.PostEvent("Play_Loud", kEmitter);
  ashen::testing::LogCapture log;
  int ends = 0;
  // The post itself still succeeds and gives an id; it is the sound that is dropped. The end
  // arrives at the next dispatch, so a caller waiting for it is not left hanging.
  EXPECT_NE(engine_.PostEvent("Play_Loud", kEmitter, [&](const CallbackInfo&) { ++ends; }), 0u);
  EXPECT_THAT(log.errors(), ElementsAre(HasSubstr("all 256 voices are playing: Loud is dropped")));
  engine_.RenderAudio();
  EXPECT_EQ(ends, 1);
}

TEST_F(AudioEngineTest, TermForgetsEverythingAndInitStartsAfresh) {
  engine_.PostEvent("Play_Music", kEmitter);
  RunMs(20);
  engine_.Term();
  EXPECT_FALSE(engine_.initialised());
  EXPECT_EQ(engine_.PostEvent("Play_Music", kEmitter), 0u);
  // Without an initialised engine there is nothing to render, and the step reports 0 instead of
  // failing.
  EXPECT_EQ(engine_.Step(480), 0u);
  AudioSettings settings;
  settings.output = AudioSettings::Output::Stepped;
  ASSERT_EQ(engine_.Init(settings), AudioResult::Success);
  EXPECT_FALSE(engine_.bankLoaded("Test"));
  ashen::testing::LogCapture log;
  // Test.json still lies in the folder, so the failure shows that the base path was forgotten, not
  // that the file is gone.
  EXPECT_EQ(engine_.LoadBank("Test"), AudioResult::Failure);  // the paths went with the rest
  EXPECT_TRUE(log.contains("AudioEngine: no bank Test.json in the bank paths"));
}

// The device output renders on its own thread from Init to Term; it cannot be stepped.
TEST(AudioEngineDevice, TheDeviceOutputIsSdlOrNullAndStopsWithTerm) {
  // Uses an engine of its own instead of the fixture, whose setup already chooses the stepped
  // output. Either output name is accepted, so the result does not depend on which one Init
  // settles on.
  AudioEngine engine;
  ASSERT_EQ(engine.Init({}), AudioResult::Success);
  EXPECT_THAT(engine.outputName(), ::testing::AnyOf("sdl", "null"));
  EXPECT_EQ(engine.Step(480), 0u);
  engine.Term();
  EXPECT_EQ(engine.outputName(), "none");
}

}  // namespace
}  // namespace ashen::audio::testing
