// The global audio object and the game scene's map camera rig: scripted pinches and drags on
// the injected clock move it onto the active virtual camera's view, and a restart drops the
// manager's listeners from the controller and subscribes them again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "audio/tests/wwise_mgr_fixture.h"
#include "camera/camera_controller.h"
#include "camera/camera_rig.h"
#include "platform/engine/input.h"
#include "platform/engine/input_touch_script.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/vcam/virtual_camera.h"

namespace ashen::testing {
namespace {

constexpr std::string_view kPinch = "0 pinch 800 450 100 300 0.5\n";
constexpr std::string_view kDrag = "0 drag 0 100 100 400 100 0.5\n";

// The rig is built before the start, as the game scene does, so that the start finds it.
class MapCameraFollowTest : public WwiseMgrTest {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1600, 900);
    map_ = engine::GameObject::Create("MapCamera");
    controller_ = &BuildCameraRig(*map_->AddComponent<render::Camera>());
    WwiseMgrTest::SetUp();
    runSeconds(1.0 / 30.0);
    controller_->InitCamera(glm::vec3(0.0f));
  }

  void TearDown() override {
    WwiseMgrTest::TearDown();
    engine::GameObject::DestroyImmediate(&controller_->gameObject());
    engine::GameObject::DestroyImmediate(map_.get());
  }

  vcam::VirtualCamera* bro() const { return controller_->vCameraBro.lock().get(); }
  vcam::VirtualCamera* sis() const { return controller_->vCameraSis.lock().get(); }

  void play(std::string_view script) {
    auto events = engine::ParseTouchScript(script).events;
    for (auto& event : events) event.time += engine_.time().unscaledTime();
    engine::Input::AddSource(std::make_unique<engine::TouchScriptSource>(std::move(events)));
    runSeconds(1.5);
  }

  bool subscribed() const {
    return !controller_->PinchListeners().empty() && !controller_->DragListeners().empty();
  }

  // Where the global object belongs for the camera's pose: along its view, twice its height out.
  static glm::vec3 onTheView(const vcam::VirtualCamera& camera) {
    const glm::vec3 p = camera.transform().position();
    return p + camera.transform().rotation() * glm::vec3(0, 0, 1) * (2.0f * p.y);
  }
  float offTheView(const vcam::VirtualCamera& camera) {
    return glm::length(mgr().mGlobalObject()->transform().position() - onTheView(camera));
  }

  std::shared_ptr<engine::GameObject> map_;
  CameraController* controller_ = nullptr;
};

// The slots stand for Lua: each step moves the camera, and the global object is placed after
// the slot, where the camera ended up. A cut to the other virtual camera is followed.
TEST_F(MapCameraFollowTest, PinchAndDragPutTheGlobalObjectOnTheActiveCamerasView) {
  struct Case {
    std::string_view gesture;
    bool sisActive;
    glm::vec3 start;
    float pitchDegrees;
  };
  const Case cases[] = {
      {kPinch, false, {3, 10, -5}, 45},
      {kDrag, false, {-4, 12, 6}, 60},
      {kPinch, true, {8, 6, 2}, 30},
  };
  for (const Case& c : cases) {
    bro()->priority = c.sisActive ? 0 : 10;
    sis()->priority = c.sisActive ? 10 : 0;
    vcam::VirtualCamera& active = *(c.sisActive ? sis() : bro());
    active.transform().SetPosition(c.start);
    active.transform().SetRotation(glm::angleAxis(glm::radians(c.pitchDegrees), glm::vec3(1, 0, 0)));
    int luaSteps = 0;
    const auto step = [&] {
      ++luaSteps;
      active.transform().SetPosition(active.transform().position() + glm::vec3(0.5f, 0.25f, 0));
    };
    controller_->OnPinchEvent = [&](float) { step(); };
    controller_->OnDragingEvent = [&](TouchVector3*) { step(); };
    EXPECT_GT(offTheView(active), 1.0f) << c.gesture << ": not there before the gesture";

    play(c.gesture);
    EXPECT_GT(luaSteps, 0) << c.gesture;
    EXPECT_NEAR(offTheView(active), 0.0f, 1e-3f) << c.gesture;
  }
}

TEST_F(MapCameraFollowTest, ARestartUnsubscribesAndSubscribesTheNewRunAgain) {
  ASSERT_TRUE(subscribed());
  // What Lua assigns, and the clearing of Lua's slots, leave the manager's listeners alone.
  controller_->OnPinchEvent = [](float) {};
  controller_->ClearEvents();
  EXPECT_TRUE(subscribed());

  mgr().DisposeWwise();
  EXPECT_TRUE(controller_->PinchListeners().empty());
  EXPECT_TRUE(controller_->DragListeners().empty());
  play(kPinch);  // nothing listens, nothing breaks

  mgr().InitWwise();
  EXPECT_TRUE(subscribed());
  bro()->transform().SetPosition({2, 9, 1});
  EXPECT_GT(offTheView(*bro()), 1.0f);
  play(kDrag);
  EXPECT_NEAR(offTheView(*bro()), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace ashen::testing
