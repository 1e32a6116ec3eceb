// WwiseMgr, WwiseAPI and AudioMgr over the real engine: the start and the restart, the default
// objects events play on, fades, clamps and failure codes, callbacks on the engine clock, the
// global object following the camera, and levels measured on the captured mix.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "audio/audio_mgr.h"
#include "audio/audio_object.h"
#include "audio/tests/wwise_mgr_fixture.h"
#include "audio/wwise_api.h"
#include "base/log.h"

namespace ashen::testing {
namespace {

using audio::testing::FrequencyOf;

int countNamed(const engine::GameObject& parent, const std::string& name) {
  int count = 0;
  for (const auto& child : parent.children()) count += child->name() == name ? 1 : 0;
  return count;
}

TEST_F(WwiseMgrTest, StartingTwiceBuildsOneGlobalObjectWithThreeEmittersUnderTheCamera) {
  mgr().InitWwise();
  engine::GameObject* inner = engine::GameObject::Find("CameraGroup/innerCamera");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(countNamed(*inner, "WwiseGlobalObj"), 1);
  engine::GameObject* global = mgr().mGlobalObject();
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->parent(), inner);
  std::vector<std::string> emitters;
  for (const auto& child : global->children()) emitters.push_back(child->name());
  EXPECT_THAT(emitters, ::testing::ElementsAre("MusicEmitter", "SoundEmitter", "VoiceEmitter"));
  EXPECT_EQ(WwiseMgr::Instance(), &mgr());
  EXPECT_TRUE(mgr().mLoadBankList().empty());
}

// Each emitter hears only its own listener (ids 1-3) at its own place: what plays there is
// heard centred at full level.
TEST_F(WwiseMgrTest, DefaultObjectsOfEachKindOfPlayback) {
  struct Case {
    const char* what;
    std::function<audio::PlayingId()> play;
    engine::GameObject* expected;
  };
  const Case cases[] = {
      {"PlaySound(name)", [&] { return mgr().PlaySound("Play_Loud"); }, mgr().mSoundEmitter()},
      {"PlayVoice(name)", [&] { return mgr().PlayVoice("Play_Loud"); }, mgr().mVoiceEmitter()},
      {"PostEvent(name)", [&] { return mgr().PostEvent("Play_Loud"); }, mgr().mGlobalObject()},
      {"PlayMusic(name, other)", [&] { return mgr().PlayMusic("Play_Music", mgr().mSoundEmitter()); },
       mgr().mMusicEmitter()},
      {"WwiseAPI::PostEvent(name)", [&] { return WwiseAPI::PostEvent("Play_Loud"); }, mgr().mGlobalObject()},
  };
  for (const Case& c : cases) {
    EXPECT_NE(c.play(), 0u) << c.what;
    mgr().RenderFrame(0.01);
    EXPECT_EQ(mgr().engine().voiceCount(), 1u) << c.what;
    // Stopping everything on the expected object leaves nothing playing.
    mgr().StopAllSound(c.expected);
    mgr().RenderFrame(0.01);
    EXPECT_EQ(mgr().engine().voiceCount(), 0u) << c.what;
  }
}

TEST_F(WwiseMgrTest, NothingIsPostedForAnEmptyNameAnIdOfZeroOrNoObject) {
  log_.clear();
  EXPECT_EQ(mgr().PostEvent(""), 0u);
  EXPECT_EQ(mgr().PostEvent(audio::AudioId{0}), 0u);
  EXPECT_EQ(mgr().PlaySound(audio::AudioId{0}), 0u);
  EXPECT_EQ(mgr().StopSound("", nullptr, 0, 0), 2);
  EXPECT_EQ(mgr().StopVoice("", nullptr, 0), 2);
  EXPECT_EQ(mgr().StopSound(audio::AudioId{0}, nullptr, 0, 0), 2);
  EXPECT_TRUE(log_.texts().empty());
  // An event no bank has: the engine's own error, and no playing id.
  EXPECT_EQ(mgr().PostEvent("Play_Nothing"), 0u);
  EXPECT_EQ(log_.errors().size(), 1u);
  // Without a global object there is no default object to stop on.
  mgr().DisposeWwise();
  EXPECT_EQ(mgr().StopSound("Play_Loud", nullptr, 0, 0), 2);
}

TEST_F(WwiseMgrTest, NamePostsLogTheEventAndTheObject) {
  Log::SetLogLevel(LogLevel::Debug);
  mgr().PlaySound("Play_Click");
  Log::SetLogLevel(LogLevel::Info);
  EXPECT_TRUE(log_.contains("PostEvent:Play_ClickGameObj:SoundEmitter"));
}

// A 20 s fade asked for is 10 s: half the level half way, silence from 10 s on.
TEST_F(WwiseMgrTest, StopSoundFadesOverAtMostTenSeconds) {
  mgr().PostEvent("Play_Loud");
  runSeconds(1.0);
  EXPECT_EQ(mgr().StopSound("Play_Loud", nullptr, 20000, static_cast<int>(audio::FadeCurve::Linear)), 1);
  runSeconds(10.5);
  EXPECT_NEAR(levels(0.5, 1.0).left, kToneRms, 0.01);
  EXPECT_NEAR(levels(5.9, 6.1).left, kToneRms / 2, 0.02);
  EXPECT_GT(levels(10.8, 10.9).left, 0.0);
  EXPECT_EQ(levels(11.1, 11.4).left, 0.0);
  EXPECT_EQ(mgr().engine().voiceCount(), 0u);
}

// Music_Volume's curve gives +3 dB at 150 and a faint level at -5, so an unclamped value shows.
TEST_F(WwiseMgrTest, WwiseApiVolumesAreClampedToTheirRange) {
  mgr().PlayMusic("Play_Music");
  struct Case {
    float volume;
    double expectedRms;
  };
  const Case cases[] = {{150.0f, kToneRms}, {-5.0f, 0.0}, {50.0f, kToneRms * std::pow(10.0, -48.0 / 20.0)}};
  double at = 0.0;
  for (const Case& c : cases) {
    WwiseAPI::SetMusicVolume(c.volume);
    runSeconds(0.5);
    at += 0.5;
    EXPECT_NEAR(levels(at - 0.3, at).left, c.expectedRms, 0.01 * kToneRms + 0.1 * c.expectedRms) << c.volume;
  }
}

TEST_F(WwiseMgrTest, SetSwitchRefusesAnEmptyGroupOrValueAndPicksTheCaseOtherwise) {
  log_.clear();
  EXPECT_EQ(WwiseAPI::SetSwitch("", "Stone"), 2);
  EXPECT_EQ(WwiseAPI::SetSwitch("Surface", ""), 2);
  EXPECT_EQ(log_.count("没有传Switch参数"), 2u);

  EXPECT_EQ(WwiseAPI::SetSwitch("Surface", "Stone", mgr().mSoundEmitter()), 1);
  mgr().PlaySound("Play_Steps");
  runSeconds(0.5);
  EXPECT_NEAR(FrequencyOf(mix(), 100, 400), 1200, 20);
  mgr().StopAllSound();
  mgr().PostEvent("Play_Steps");  // the global object keeps the group's default
  runSeconds(0.5);
  EXPECT_NEAR(FrequencyOf(mix(), 600, 900), 300, 10);
}

TEST_F(WwiseMgrTest, EndCallbackRunsOnceWhenTheSoundEnds) {
  int ended = 0;
  EXPECT_NE(mgr().PlaySound("Play_Click", [&] { ++ended; }), 0u);
  runSeconds(0.1);
  EXPECT_EQ(ended, 0);
  runSeconds(0.2);
  EXPECT_EQ(ended, 1);
  runSeconds(1.0);
  EXPECT_EQ(ended, 1);
}

// The camera looks down at 45 degrees from a height of 10: the global object goes 20 along its
// view.
TEST_F(WwiseMgrTest, TheGlobalObjectFollowsTheCameraViewAtTwiceItsHeight) {
  auto camera = engine::GameObject::Create("MapCamera");
  camera->transform().SetPosition({3.0f, 10.0f, -5.0f});
  camera->transform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0)));
  mgr().SetFollowedCamera(&camera->transform());
  mgr().RefreshWwiseObjPos();
  const glm::vec3 forward = camera->transform().rotation() * glm::vec3(0, 0, 1);
  const glm::vec3 expected = glm::vec3(3, 10, -5) + forward * 20.0f;
  const glm::vec3 at = mgr().mGlobalObject()->transform().position();
  EXPECT_NEAR(glm::length(at - expected), 0.0f, 1e-4f);
  EXPECT_NEAR(at.y, 10.0f - 20.0f * std::sqrt(0.5f), 1e-4f);
  engine::GameObject::DestroyImmediate(camera.get());
}

TEST_F(WwiseMgrTest, ARestartDisposesEverythingAndBuildsItAnew) {
  int ended = 0;
  mgr().PlaySound("Play_Click", [&] { ++ended; });
  mgr().PlayMusic("Play_Music");
  runSeconds(0.1);
  std::weak_ptr<engine::GameObject> oldGlobal = mgr().mGlobalObject()->weak_from_this();
  const auto starts = mgr().engineStarts();

  mgr().DisposeWwise();
  EXPECT_EQ(WwiseMgr::Instance(), nullptr);
  EXPECT_TRUE(oldGlobal.expired());
  EXPECT_FALSE(mgr().engine().initialised());

  mgr().InitWwise();
  EXPECT_EQ(mgr().engineStarts(), starts + 1);
  EXPECT_NE(mgr().mGlobalObject(), nullptr);
  EXPECT_EQ(WwiseAPI::SetBasePath(), 1);
  EXPECT_TRUE(mgr().engine().bankLoaded("Init"));
  runSeconds(0.5);
  EXPECT_EQ(mgr().engine().voiceCount(), 0u);
  EXPECT_EQ(ended, 0) << "a callback of the old run never runs";
  // One capture holds both runs: the music before, silence after.
  EXPECT_NEAR(static_cast<double>(mix().frames()) / audio::kMixRate, 0.6, 0.04);
  EXPECT_GT(levels(0.02, 0.1).left, kToneRms);
  EXPECT_EQ(levels(0.2, 0.5).left, 0.0);
  // An object the old engine knew is learned again by the new one.
  EXPECT_NE(mgr().PlaySound("Play_Click"), 0u);
}

TEST_F(WwiseMgrTest, AReadyMadeGlobalObjectGetsTheEmittersAndTheEngine) {
  mgr().DisposeWwise();
  auto own = engine::GameObject::Create("OwnAudio");
  mgr().SetGlobalObject(own.get());
  mgr().InitWwise();
  EXPECT_EQ(mgr().mGlobalObject(), own.get());
  EXPECT_EQ(own->children().size(), 3u);
  EXPECT_EQ(mgr().mSoundEmitter()->parent(), own.get());
  mgr().PostEvent("Play_Click");
  runSeconds(0.1);
  EXPECT_NEAR(levels(0.02, 0.1).left, kToneRms, 0.01);
}

TEST_F(WwiseMgrTest, SoundActionsAndTheirErrors) {
  mgr().PostEvent("Play_Loud");
  log_.clear();
  mgr().SetSoundAction("Play_Loud", nullptr, 1);
  runSeconds(0.2);
  EXPECT_EQ(levels(0.1, 0.2).left, 0.0);
  mgr().SetSoundAction("Play_Loud", nullptr, 2);
  runSeconds(0.2);
  EXPECT_NEAR(levels(0.3, 0.4).left, kToneRms, 0.01);
  mgr().SetSoundAction("Play_Loud", nullptr, 7);
  EXPECT_TRUE(log_.contains("SetSoundAction failed: event Play_Loud, state 7"));
  mgr().SetSoundAction("Play_Loud", nullptr, 0);
  runSeconds(0.1);
  EXPECT_EQ(mgr().engine().voiceCount(), 0u);
}

TEST_F(WwiseMgrTest, SuspendSilencesTheMixAndResumeGoesOn) {
  mgr().PostEvent("Play_Loud");
  runSeconds(0.2);
  EXPECT_EQ(WwiseAPI::AudioSuspend(), 1);
  runSeconds(0.2);
  EXPECT_EQ(WwiseAPI::AudioResume(), 1);
  runSeconds(0.2);
  EXPECT_NEAR(levels(0.05, 0.2).left, kToneRms, 0.01);
  EXPECT_EQ(levels(0.25, 0.4).left, 0.0);
  EXPECT_NEAR(levels(0.45, 0.6).left, kToneRms, 0.01);
}

TEST_F(WwiseMgrTest, AudioMgrVolumesSetTheBoundParameters) {
  auto holder = engine::GameObject::Create("Audio");
  AudioMgr* audio = holder->AddComponent<AudioMgr>();
  EXPECT_EQ(AudioMgr::Instance(), audio);
  audio->PlaySound("Play_Loud");
  audio->SetSoundVolume(0, 0.0f);
  runSeconds(0.2);
  EXPECT_EQ(levels(0.1, 0.2).left, 0.0);
  audio->SetSoundVolume(0, 100.0f);
  audio->PlayMusic("Play_Music");
  audio->SetMusicVolume(0, 0.0f);
  runSeconds(0.2);
  EXPECT_NEAR(levels(0.3, 0.4).left, kToneRms, 0.01) << "only the sound plays";
  audio->StopAllSound();
  runSeconds(0.1);
  EXPECT_EQ(mgr().engine().voiceCount(), 0u);
  engine::GameObject::DestroyImmediate(holder.get());
}

// The output-bus volume from the sound emitter to its own listener, 0..100 of the full level.
TEST_F(WwiseMgrTest, OutputBusVolumeIsClamped) {
  engine::GameObject* sound = mgr().mSoundEmitter();
  mgr().PlaySound("Play_Loud");
  struct Case {
    float volume;
    double expectedRms;
  };
  const Case cases[] = {{50.0f, kToneRms / 2}, {250.0f, kToneRms}, {-3.0f, 0.0}};
  double at = 0.0;
  for (const Case& c : cases) {
    mgr().SetGameObjectOutputBusVolume(sound, sound, c.volume);
    runSeconds(0.3);
    at += 0.3;
    EXPECT_NEAR(levels(at - 0.1, at).left, c.expectedRms, 0.005) << c.volume;
  }
}

}  // namespace
}  // namespace ashen::testing
