// An engine on the stepped output with a WAV capture, the test bank loaded, a default listener
// at the origin looking along +z and one registered emitter.
#pragma once

#include <gtest/gtest.h>

#include "platform/audio/audio_engine.h"
#include "platform/audio/tests/audio_test_support.h"

namespace ashen::audio::testing {

// The level of a 0.5 sine: what a tone of the test bank measures at full gain.
constexpr double kToneRms = 0.35355;

class AudioEngineTest : public ::testing::Test {
 protected:
  static constexpr GameObjectId kListener = 1;
  static constexpr GameObjectId kEmitter = 2;

  void SetUp() override;

  // Renders the mix in 10 ms frames, dispatching after each one as the main loop does.
  void RunMs(int ms);
  // The capture so far.
  PcmMedia Mix() const;
  // The level of the capture over the last `ms` rendered.
  Levels LastMs(int ms) const;

  ScratchFolder folder_;
  AudioEngine engine_;
  int elapsedMs_ = 0;
};

}  // namespace ashen::audio::testing
