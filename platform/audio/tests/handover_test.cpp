// The main thread and the audio thread at once: posting, stopping and setting levels while
// another thread renders. Run under ThreadSanitizer, this is the check of the hand-over.
#include <gtest/gtest.h>

#include <thread>

#include "platform/audio/tests/audio_engine_fixture.h"

namespace ashen::audio::testing {
namespace {

TEST_F(AudioEngineTest, MainAndAudioThreadsHandOverWithoutRaces) {
  constexpr int kPosts = 300;
  int ends = 0;
  const auto counted = [&](const CallbackInfo& info) {
    if (info.type == CallbackType::EndOfEvent) ++ends;
  };
  // The audio thread renders a fixed stretch (10 s); the main thread works meanwhile.
  std::thread audio([this] {
    for (int i = 0; i < 1000; ++i) engine_.Step(kMixRate / 100);
  });
  for (int i = 0; i < kPosts; ++i) {
    engine_.PostEvent(i % 2 == 0 ? "Play_Short" : "Play_Music", kEmitter, counted);
    engine_.SetGameParameter(AudioIdOf("Music_Volume"), static_cast<float>(i % 100));
    engine_.SetPosition(kEmitter, {static_cast<float>(i % 7), 0, 1}, {0, 0, 1}, {0, 1, 0});
    if (i % 10 == 9) engine_.ExecuteActionOnEvent(AudioIdOf("Play_Music"), EventAction::Stop, kEmitter, 5,
                                                  FadeCurve::Sine);
    engine_.RenderAudio();
  }
  audio.join();
  engine_.StopAll();
  engine_.Step(kMixRate);
  engine_.RenderAudio();
  EXPECT_EQ(ends, kPosts);
  EXPECT_EQ(engine_.voiceCount(), 0u);
}

}  // namespace
}  // namespace ashen::audio::testing
