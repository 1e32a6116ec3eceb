/*
 * Sets the scene for the engine tests and measures what they render. Setup puts the tones and the
 * bank into a scratch folder, then brings the engine up on them; a test posts events, steps the
 * mix and reads the WAV capture back to judge it. The time counted while stepping places each
 * measuring window in that capture.
 */
#include "platform/audio/tests/audio_engine_fixture.h"

namespace ashen::audio::testing {
void AudioEngineTest::SetUp() {
  folder_.Write("t300.wav", ToneWav(300, 1000));
  folder_.Write("t600.wav", ToneWav(600, 1000));
  folder_.Write("t1200.ogg", ToneOgg(1200, 1000));
  folder_.Write("short.wav", ToneWav(600, 200));
  // Every tone is a 0.5 sine; the frequency tells which one played.
  folder_.Write("Test.json", ReadFixture("Test.json"));
  AudioSettings settings;
  settings.output = AudioSettings::Output::Stepped;
  settings.captureFile = folder_.path() / "mix.wav";
  ASSERT_EQ(engine_.Init(settings), AudioResult::Success);
  ASSERT_EQ(engine_.AddBasePath(folder_.path()), AudioResult::Success);
  ASSERT_EQ(engine_.LoadBank("Test"), AudioResult::Success);
  ASSERT_EQ(engine_.RegisterGameObject(kListener, "Listener"), AudioResult::Success);
  ASSERT_EQ(engine_.AddListener(kListener, 1, true), AudioResult::Success);
  ASSERT_EQ(engine_.RegisterGameObject(kEmitter, "Emitter"), AudioResult::Success);
}

// Runs whole frames, so 95 would render 90 ms. The clock moves before the dispatch, so a callback
// sees the end of its frame.
void AudioEngineTest::RunMs(int ms) {
  for (int i = 0; i < ms / 10; ++i) {
    engine_.Step(kMixRate / 100);
    elapsedMs_ += 10;
    engine_.RenderAudio();
  }
}

PcmMedia AudioEngineTest::Mix() const {
  MediaRead read = ReadMediaFile(folder_.path() / "mix.wav");
  if (auto* failure = std::get_if<std::string>(&read)) ADD_FAILURE() << *failure;
  auto* media = std::get_if<PcmMedia>(&read);
  return media == nullptr ? PcmMedia{} : std::move(*media);
}

Levels AudioEngineTest::LastMs(int ms) const { return RmsOf(Mix(), elapsedMs_ - ms, elapsedMs_); }

}  // namespace ashen::audio::testing
