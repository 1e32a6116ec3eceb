// A timeline's own audio listener over the real engine, measured on the captured mix: what
// plays on its object is heard there alone, and other objects do not hear it.
#include <gtest/gtest.h>

#include "audio/tests/wwise_mgr_fixture.h"
#include "timeline/create_time_line_listener.h"

namespace ashen::testing {
namespace {

class CreateTimeLineListenerTest : public WwiseMgrTest {
 protected:
  // The level of the loud tone played on obj, after which everything is stopped.
  audio::testing::Levels loudLevelOn(engine::GameObject* obj) {
    mgr().PostEvent("Play_Loud", obj);
    runSeconds(0.3);
    const audio::testing::Levels heard = levels(at_ + 0.1, at_ + 0.3);
    mgr().StopAllSound();
    runSeconds(0.1);
    at_ += 0.4;
    return heard;
  }

  double at_ = 0.0;
};

// The global object is cut off from the default listeners (the three emitters), and the
// timeline's object sends at half volume to its own listener: a default timeline listener would
// make the global object heard, and one its object did not hear itself through would leave the
// object at full level through the emitters.
TEST_F(CreateTimeLineListenerTest, ItsObjectIsHeardThroughItAloneAndNoOtherObjectHearsIt) {
  engine::GameObject* global = mgr().mGlobalObject();
  for (engine::GameObject* emitter : {mgr().mMusicEmitter(), mgr().mSoundEmitter(), mgr().mVoiceEmitter()}) {
    mgr().SetGameObjectOutputBusVolume(global, emitter, 0);
  }
  auto timeline = engine::GameObject::Create("Timeline");
  timeline->AddComponent<CreateTimeLineListener>(7u);
  mgr().SetGameObjectOutputBusVolume(timeline.get(), timeline.get(), 50);

  struct Case {
    const char* what;
    engine::GameObject* playsOn;
    double expectedRms;
  };
  const Case cases[] = {
      {"the global object: the timeline's listener is not a default one", global, 0.0},
      {"the timeline's object: heard through its own listener alone", timeline.get(), kToneRms / 2},
  };
  for (const Case& c : cases) {
    const audio::testing::Levels heard = loudLevelOn(c.playsOn);
    EXPECT_NEAR(heard.left, c.expectedRms, 0.005) << c.what;
    EXPECT_NEAR(heard.right, c.expectedRms, 0.005) << c.what;
  }
  engine::GameObject::DestroyImmediate(timeline.get());
}

}  // namespace
}  // namespace ashen::testing
