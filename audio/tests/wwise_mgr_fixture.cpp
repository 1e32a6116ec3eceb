/*
 * Builds a small bank of test tones and starts the audio manager on it, with the engine's output
 * captured to a file. Tests play events and let time run, then measure level or frequency in the
 * captured mix, so they check what would be heard and not just what was called. The content, the
 * capture path and the camera group have to be in place before InitWwise. TearDown disposes the
 * manager before it takes them away.
 */
#include "audio/tests/wwise_mgr_fixture.h"

#include <variant>

#include "audio/audio_object.h"
#include "audio/wwise_api.h"

namespace ashen::testing {
namespace {

std::string Text(const audio::testing::Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

// Pitch tells the sounds apart in the mix: the Steps container plays 300 Hz for Grass and 1200 Hz
// for Stone. Both volume parameters default to 100, which their curves map to 0, so tones play
// unattenuated unless a test changes them. The music curve gives -20 at -10 but -96 at 0, so a
// value of -10 can be told from one clamped to 0. Event, sound and media names refer to one
// another and must be changed together.
std::string InitBankJson() {
  return R"({
  "name": "Init",
  "buses": [
    {"name": "Master"},
    {"name": "Music", "parent": "Master", "background_music": true,
     "parameters": [{"name": "Music_Volume", "target": "volume", "curve": [[-10, -20], [0, -96], [100, 0], [200, 6]]}]},
    {"name": "Sfx", "parent": "Master",
     "parameters": [{"name": "Sound_Volume", "target": "volume", "curve": [[0, -96], [100, 0]]}]}
  ],
  "switch_groups": [{"name": "Surface", "values": ["Grass", "Stone"], "default": "Grass"}],
  "game_parameters": [
    {"name": "Music_Volume", "min": -10, "max": 200, "default": 100},
    {"name": "Sound_Volume", "min": 0, "max": 100, "default": 100}
  ],
  "media": [
    {"name": "t300", "file": "t300.wav"}, {"name": "t600", "file": "t600.wav"},
    {"name": "t1200", "file": "t1200.wav"}, {"name": "click", "file": "click.wav"}
  ],
  "sounds": [
    {"name": "Music", "media": "t300", "bus": "Music", "plays": 0},
    {"name": "Loud", "media": "t600", "bus": "Sfx", "plays": 0},
    {"name": "Click", "media": "click", "bus": "Sfx"},
    {"name": "Grass", "media": "t300", "bus": "Sfx"},
    {"name": "Stone", "media": "t1200", "bus": "Sfx"}
  ],
  "containers": [{"name": "Steps", "type": "switch", "switch_group": "Surface",
                  "cases": {"Grass": "Grass", "Stone": "Stone"}}],
  "events": [
    {"name": "Play_Music", "actions": [{"type": "play", "target": "Music"}]},
    {"name": "Stop_Music", "actions": [{"type": "stop", "target": "Music", "fade_ms": 200}]},
    {"name": "Play_Loud", "actions": [{"type": "play", "target": "Loud"}]},
    {"name": "Play_Click", "actions": [{"type": "play", "target": "Click"}]},
    {"name": "Play_Steps", "actions": [{"type": "play", "target": "Steps"}]},
    {"name": "Stop_All_Sound", "actions": [{"type": "stop_all"}]}
  ]
})";
}

// The wav names must match the media entries of the bank. The Android settings are an empty object
// because an Android start reports an error when that resource is absent, even if it has nothing
// to override.
ContentFiles BankFiles(const std::string& folder) {
  using audio::testing::ToneWav;
  return {
      {folder + "/AudioInitSettings.json", R"({"init_bank": "Init"})"},
      {folder + "/AudioInitSettings_Android.json", "{}"},
      {folder + "/Init.json", InitBankJson()},
      {folder + "/t300.wav", Text(ToneWav(300, 1000))},
      {folder + "/t600.wav", Text(ToneWav(600, 1000))},
      {folder + "/t1200.wav", Text(ToneWav(1200, 1000))},
      {folder + "/click.wav", Text(ToneWav(600, 200))},
  };
}

void WwiseMgrTest::SetUp() {
  ContentTest::SetUp();
  UseFolder("Windows", BankFiles("Bundles/Windows/SoundBanks"));
  captureFile_ = root_ / "mix.wav";
  engine::Application::SetAudioCaptureFile(captureFile_);
  cameraGroup_ = engine::GameObject::Create("CameraGroup");
  // The returned handle is dropped; the child is reached through its parent, which cameraGroup_
  // keeps.
  engine::GameObject::Create("innerCamera", cameraGroup_.get());
  mgr().InitWwise();
  // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs against a
  // manager without its bank. TearDown still runs.
  ASSERT_EQ(WwiseAPI::SetBasePath(), 1);
  ASSERT_TRUE(mgr().engine().bankLoaded("Init"));
}

void WwiseMgrTest::TearDown() {
  mgr().DisposeWwise();
  engine::GameObject::DestroyImmediate(cameraGroup_.get());
  engine::Application::SetAudioCaptureFile({});
  ContentTest::TearDown();
}

// Adds an AudioObject if there is none and registers it, so merely asking for the id changes the
// object.
audio::GameObjectId WwiseMgrTest::idOf(engine::GameObject* object) { return AudioObject::Of(*object).id(); }

// Reads the file again at each call, so the result covers what has been captured up to then. A
// read error is recorded as a failure and yields empty media, because a fatal ASSERT can't be used
// in a function that returns a value.
audio::PcmMedia WwiseMgrTest::mix() const {
  auto read = audio::ReadMediaFile(captureFile_);
  if (auto* problem = std::get_if<std::string>(&read)) ADD_FAILURE() << *problem;
  return std::get_if<audio::PcmMedia>(&read) ? std::get<audio::PcmMedia>(std::move(read)) : audio::PcmMedia{};
}

// Callers give seconds and RmsOf takes milliseconds: 0.05 to 0.15 becomes 50 to 150.
audio::testing::Levels WwiseMgrTest::levels(double fromSeconds, double toSeconds) const {
  return audio::testing::RmsOf(mix(), fromSeconds * 1000.0, toSeconds * 1000.0);
}

}  // namespace ashen::testing
