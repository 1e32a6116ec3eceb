// The audio managers over a real engine: desktop content whose in-app bank folder holds the
// "Init" bank of generated tones, the engine on the stepped output with its mix captured, and
// the camera group the global object hangs under. Frames run on the injected clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "audio/audio_state.h"
#include "audio/wwise_mgr.h"
#include "platform/audio/pcm_media.h"
#include "platform/audio/tests/audio_test_support.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "tests/support/content_fixture.h"

namespace ashen::testing {

// The level of a 0.5 sine at full gain.
constexpr double kToneRms = 0.35355;

// The Init bank: music on a bus bound to "Music_Volume" (0 dB at 100, +6 dB at 200, silent at
// 0), sounds on a bus bound to "Sound_Volume", a switch container, and the framework's events.
std::string InitBankJson();
// The bank with its media, as files below a bank folder.
ContentFiles BankFiles(const std::string& folder);

class WwiseMgrTest : public ContentTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  WwiseMgr& mgr() { return WwiseMgr::GetInst(); }
  // The id the engine knows the object by.
  static audio::GameObjectId idOf(engine::GameObject* object);
  void runSeconds(double seconds) { engine_.RunFor(seconds, 1.0 / 30.0); }
  // The captured mix so far, and its level over a span of it.
  audio::PcmMedia mix() const;
  audio::testing::Levels levels(double fromSeconds, double toSeconds) const;

  std::filesystem::path captureFile_;
  engine::Engine engine_;
  RunStateOwner<AudioState> audio_;
  std::shared_ptr<engine::GameObject> cameraGroup_;
};

}  // namespace ashen::testing
