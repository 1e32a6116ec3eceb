// Scripts playing through Client.WwiseAPI and Client.AudioMgr.Instance: name and id forms, the
// event names scripts change, the constants, and the failure codes they read.
#include <gtest/gtest.h>

#include "app/client_lua_classes.h"
#include "audio/audio_mgr.h"
#include "audio/tests/wwise_mgr_fixture.h"
#include "lua/x_lua_mgr.h"

namespace ashen::testing {
namespace {

class AudioLuaTest : public WwiseMgrTest {
 protected:
  // The base starts the audio manager first. The classes are set before InitEnv creates the
  // environment that uses them, and musicId can be set only once that environment exists.
  void SetUp() override {
    WwiseMgrTest::SetUp();
    holder_ = engine::GameObject::Create("Audio");
    holder_->AddComponent<AudioMgr>();
    lua().SetClasses(ClientLuaClasses());
    lua().InitEnv();
    lua().Env().Globals().Set("musicId", audio::AudioIdOf("Play_Music"));
  }
  // Undoes SetUp in reverse: the scripts go first, then the AudioMgr they call, then the audio
  // manager beneath it.
  void TearDown() override {
    lua().DisposeEnv();
    engine::GameObject::DestroyImmediate(holder_.get());
    WwiseMgrTest::TearDown();
  }
  static XLuaMgr& lua() { return XLuaMgr::Instance(); }
  template <typename T>
  T eval(const std::string& expression) {
    // The text is prefixed with return and only the first result is read, so it must be an
    // expression, not a statement.
    return lua().Env().DoString("return " + expression).at(0).As<T>();
  }

  std::shared_ptr<engine::GameObject> holder_;
};

TEST_F(AudioLuaTest, AScriptPostsByNameAndTheMixHoldsIt) {
  EXPECT_GT(eval<int>("Client.WwiseAPI.PostEvent('Play_Click')"), 0);
  runSeconds(0.5);
  // The click lasts 200 ms, so 0.05 to 0.15 s lies well inside it and 0.25 to 0.5 s lies after its
  // end, where the mix must be exactly silent.
  EXPECT_NEAR(levels(0.05, 0.15).left, kToneRms, 0.01);
  EXPECT_NEAR(levels(0.05, 0.15).right, kToneRms, 0.01);
  EXPECT_EQ(levels(0.25, 0.5).left, 0.0);
  EXPECT_NEAR(audio::testing::FrequencyOf(mix(), 50, 150), 600, 10);
}

TEST_F(AudioLuaTest, IdFormsEventNamesConstantsAndFailureCodes) {
  EXPECT_GT(eval<int>("Client.AudioMgr.Instance:PlayMusic(musicId)"), 0);
  // The fixture's bank has no event with the default name Voice_Play_Start, so the script points
  // the name at one the bank does have; StartVoicePlay must pick up the changed value.
  lua().DoString("Client.WwiseAPI.VoicePlayStart = 'Play_Click'");
  EXPECT_EQ(eval<std::string>("Client.WwiseAPI.VoicePlayStart"), "Play_Click");
  EXPECT_GT(eval<int>("Client.WwiseAPI.StartVoicePlay()"), 0);
  runSeconds(0.1);
  // After 0.1 s both the 1000 ms music tone and the 200 ms click are still sounding, which makes
  // two voices.
  EXPECT_EQ(mgr().engine().voiceCount(), 2u);

  EXPECT_EQ(eval<int>("Client.WwiseAPI.PostEvent('')"), 0);
  EXPECT_EQ(eval<int>("Client.WwiseAPI.SetSwitch('', 'Stone')"), 2);
  EXPECT_EQ(eval<int>("Client.WwiseAPI.SetCurrentLanguage('')"), 2);
  // AudioMgr's form answers with a bool, where WwiseAPI's form of the same name returns an integer
  // code.
  EXPECT_TRUE(eval<bool>("Client.AudioMgr.Instance:SetCurrentLanguage('French')"));
  EXPECT_EQ(eval<int>("Client.EAudioType.Voice"), 1);
  EXPECT_EQ(eval<std::string>("Client.VolumeParam.MusicVolume"), "Music_Volume");
  EXPECT_EQ(eval<int>("Client.WwiseAPI.maxVolume"), 100);
  EXPECT_EQ(eval<std::string>("Client.WwiseAPI.SoundOn"), "Sound_On");

  lua().DoString("Client.WwiseAPI.PostEvents(nil, {'Stop_All_Sound'})");
  runSeconds(0.1);
  // About 0.2 s have run by now. The click would be ending anyway, but the music would still
  // sound, so zero voices shows that the stop event worked.
  EXPECT_EQ(mgr().engine().voiceCount(), 0u);
}

}  // namespace
}  // namespace ashen::testing
