// The map camera controller on the injected clock with scripted touches: pinch zoom and its
// events, drag events, the active camera, limited drag steps in both views, the inner box and
// the ground projections against hand computations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "camera/camera_controller.h"
#include "camera/camera_copy.h"
#include "camera/camera_rig.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/input_touch_script.h"
#include "platform/engine/screen.h"
#include "platform/gesture/gesture_input.h"
#include "platform/physics2d/box_collider_2d.h"
#include "platform/render/camera.h"
#include "platform/vcam/virtual_camera.h"
#include "tests/support/log_capture.h"

namespace ashen {
namespace {

// Frames of 1/32 s add up exactly.
constexpr double kFrame = 1.0 / 32;
constexpr float kTolerance = 1e-3f;

class CameraControllerTest : public ::testing::Test {
 protected:
  // A drag step from each anchor: where the camera's drag start lands and which axes stayed in
  // the box.
  struct DragStep {
    glm::vec3 anchor;
    glm::vec2 delta;
    glm::vec3 expected;
    std::array<bool, 2> inBox;
  };
  template <std::size_t N>
  void ExpectDragSteps(const DragStep (&steps)[N]) {
    for (const DragStep& step : steps) {
      controller->ResetPosition(step.anchor);
      controller->UpdateCameraPos(step.delta.x, step.delta.y);
      const glm::vec3 got = controller->dragStartCamPos();
      EXPECT_NEAR(got.x, step.expected.x, kTolerance);
      EXPECT_NEAR(got.z, step.expected.z, kTolerance);
      EXPECT_EQ(controller->isInDragBox(), step.inBox);
    }
  }

  CameraControllerTest() {
    engine::Screen::SetSize(1600, 900);
    auto map = engine::GameObject::Create("MapCamera");
    camera = map->AddComponent<render::Camera>();
    controller = &BuildCameraRig(*camera);
    controller->mCameraSetting->InnerZoomSpeed = 1;
    controller->mCameraSetting->innerZoomRangeValue = {4, 16};
    engine.Step(kFrame);
    controller->InitCamera(glm::vec3(0.0f));
    bro()->lens.orthographicSize = 10;
  }

  vcam::VirtualCamera* bro() const { return controller->vCameraBro.lock().get(); }
  vcam::VirtualCamera* sis() const { return controller->vCameraSis.lock().get(); }

  void Play(std::string_view script) {
    const double start = engine.time().unscaledTime();
    std::string shifted;
    const engine::TouchScript parsed = engine::ParseTouchScript(script);
    ASSERT_TRUE(parsed.problems.empty());
    auto events = parsed.events;
    for (auto& event : events) event.time += start;
    engine::Input::AddSource(std::make_unique<engine::TouchScriptSource>(std::move(events)));
    engine.RunFor(1.5, kFrame);
  }

  // Places the active camera at `position` looking along `forward`, with the lens it has.
  void Look(glm::vec3 position, float pitchDegrees) {
    bro()->transform().localPosition = position;
    bro()->transform().localRotation = glm::angleAxis(glm::radians(pitchDegrees), glm::vec3(1, 0, 0));
    engine.Step(kFrame);
  }

  testing::LogCapture log;
  engine::Engine engine;
  render::Camera* camera = nullptr;
  CameraController* controller = nullptr;
};

// Two fingers 100 px apart that move to `apart` px in one frame: one pinch step of the whole
// change. The new size is (1 - speed * delta * fixed step) times the old, kept within
// innerZoomRangeValue: apart zooms in, together zooms out.
std::string OneStepPinch(int apart) {
  const int half = apart / 2;
  return "0 down 0 750 450\n0 down 1 850 450\n0.1 move 0 " + std::to_string(800 - half) + " 450\n0.1 move 1 " +
         std::to_string(800 + half) + " 450\n0.2 up 0\n0.2 up 1\n";
}

TEST_F(CameraControllerTest, PinchZoomsTheInnerViewWithinItsRange) {
  struct Case {
    int apart;
    float expectedSize;
  };
  // Fixed step 0.02 s, speed 1, size 10: +10 px gives 10 * (1 - 0.2) = 8, -10 px gives 12;
  // +300 px would go below 4 and -60 px above 16.
  for (const Case c : {Case{110, 8.0f}, Case{90, 12.0f}, Case{400, 4.0f}, Case{40, 16.0f}}) {
    bro()->lens.orthographicSize = 10;
    std::vector<float> distances;
    int ends = 0;
    controller->OnPinchEvent = [&](float distance) { distances.push_back(distance); };
    controller->OnPinchEndEvent = [&] { ++ends; };
    Play(OneStepPinch(c.apart));
    EXPECT_NEAR(bro()->lens.orthographicSize, c.expectedSize, kTolerance) << c.apart;
    EXPECT_THAT(distances, ::testing::ElementsAre(static_cast<float>(c.apart)));
    EXPECT_GT(ends, 0);
    EXPECT_FALSE(controller->IsPinching) << "the pinch end clears it";
  }
}

TEST_F(CameraControllerTest, PinchInTheOuterViewRaisesTheEventWithoutTouchingTheLens) {
  controller->ChangeSceneCamera(false, glm::vec3(0.0f));
  const float size = bro()->lens.orthographicSize;
  const float fov = bro()->lens.fieldOfView;
  int pinches = 0;
  controller->OnPinchEvent = [&](float) { ++pinches; };
  Play("0 pinch 800 450 100 300 0.5\n");
  EXPECT_GT(pinches, 0);
  EXPECT_EQ(bro()->lens.orthographicSize, size);
  EXPECT_EQ(bro()->lens.fieldOfView, fov);
}

TEST_F(CameraControllerTest, DragEndIsRaisedOnlyWhileLuaHasSetIsDragging) {
  struct Case {
    bool setDragging;
    int expectedEnds;
  };
  for (const Case c : {Case{false, 0}, Case{true, 1}}) {
    int steps = 0;
    int ends = 0;
    controller->OnDragStartEvent = [&](TouchVector3*) { controller->IsDragging = c.setDragging; };
    controller->OnDragingEvent = [&](TouchVector3* payload) {
      ++steps;
      EXPECT_EQ(payload->touchCount, 1);
    };
    controller->OnDragEndEvent = [&](TouchVector3*) { ++ends; };
    Play("0 drag 0 100 100 400 100 0.5\n");
    EXPECT_GT(steps, 0);
    EXPECT_EQ(ends, c.expectedEnds) << "IsDragging " << c.setDragging;
    controller->IsDragging = false;
  }
}

TEST_F(CameraControllerTest, TheActiveCameraHasTheHigherPriorityAndBroWinsATie) {
  struct Case {
    int bro;
    int sis;
    bool broActive;
  };
  for (const Case c : {Case{10, 0, true}, Case{0, 10, false}, Case{5, 5, true}}) {
    bro()->priority = c.bro;
    sis()->priority = c.sis;
    EXPECT_EQ(controller->VCamera(), c.broActive ? bro() : sis()) << c.bro << " " << c.sis;
    EXPECT_EQ(controller->LowVCamera(), c.broActive ? sis() : bro());
  }
}

TEST_F(CameraControllerTest, InnerDragStepsAreClampedPerAxisAndABlockedAxisLosesItsWholeStep) {
  CameraSetting& setting = *controller->mCameraSetting;
  setting.dragDeltaLimit = 2;
  setting.xDirection = {1, 0, 0};
  setting.yDirection = {0, 0, 1};
  // An unrotated box: u = x in [-10, 10], v = z in [0, 10].
  controller->UpdateInnerBox({10, 0, 0}, {0, 0, 0}, {-10, 0, 10});
  ASSERT_THAT(setting.boxRange, ::testing::ElementsAre(-10, 10, 10, 0));
  const DragStep cases[] = {
      {{0, 0, 5}, {1, 1}, {-1, 0, 4}, {true, true}},
      {{0, 0, 5}, {5, -7}, {-2, 0, 7}, {true, true}},         // clamped to (2, -2)
      {{0, 0, 9}, {1, -2}, {0, 0, 11}, {false, true}},        // out along v only: dx dropped
      {{9.5f, 0, 5}, {-1, 1}, {10.5f, 0, 5}, {true, false}},  // out along u only: dy dropped
  };
  ExpectDragSteps(cases);
}

TEST_F(CameraControllerTest, ARotatedInnerBoxIsSetUpFromThreeCorners) {
  controller->UpdateInnerBox({4, 7, 3}, {0, 0, 0}, {0, 0, 5});
  EXPECT_NEAR(controller->DragLimitCos(), 0.8f, kTolerance);
  EXPECT_NEAR(controller->DragLimitSin(), 0.6f, kTolerance);
  // u = 0.8x + 0.6z, v = 0.8z - 0.6x.
  EXPECT_THAT(controller->mCameraSetting->boxRange,
              ::testing::Pointwise(::testing::FloatNear(kTolerance), std::vector<float>{3, 4, 5, 0}));

  // Corners that coincide in x and z keep the box and its rotation: NaNs would block every step.
  controller->UpdateInnerBox({1, 0, 1}, {1, 9, 1}, {0, 0, 5});
  EXPECT_NEAR(controller->DragLimitCos(), 0.8f, kTolerance);
  EXPECT_THAT(controller->mCameraSetting->boxRange,
              ::testing::Pointwise(::testing::FloatNear(kTolerance), std::vector<float>{3, 4, 5, 0}));
  EXPECT_TRUE(log.contains("UpdateInnerBox: the first two corners coincide; the drag box is kept as it was"));
}

TEST_F(CameraControllerTest, OuterDragStepsDropTheBlockedWorldAxisOfBothDirections) {
  controller->ChangeSceneCamera(false, glm::vec3(0.0f));
  // Looking down at 45 degrees: a point at height 10 meets the ground 10 further along z.
  Look({0, 10, 0}, 45);
  CameraSetting& setting = *controller->mCameraSetting;
  setting.dragDeltaLimit = 5;
  setting.xDirection = {1, 0, 0};
  setting.yDirection = {0, 0, 1};
  controller->SetDragLimit(0, 20, 10, 0);  // ground x in [0, 10], z in [0, 20]
  const DragStep cases[] = {
      {{5, 10, 5}, {1, 1}, {4, 10, 4}, {true, true}},
      {{0.5f, 10, 5}, {1, 1}, {-0.5f, 10, 4}, {true, true}},     // left of the box, moving on out: allowed
      {{0.5f, 10, 5}, {1, -1}, {0.5f, 10, 6}, {false, true}},    // x blocked: only z moves
      {{5, 10, 9.5f}, {-1, -1}, {6, 10, 9.5f}, {true, false}},   // beyond the far edge: only x moves
  };
  ExpectDragSteps(cases);
}

TEST_F(CameraControllerTest, TheInnerBoxOriginMovesWithTheCityUnlessOnlyItsHeightChanged) {
  struct Case {
    glm::vec3 city;
    glm::vec3 expectedOrigin;
  };
  const glm::vec3 origin{82.5f, 35, 53.5f};
  for (const Case c : {Case{{0, 5, 0}, origin}, Case{{1, 5, 0}, origin + glm::vec3(1, 5, 0)},
                       Case{{0, 0, 2}, origin + glm::vec3(0, 0, 2)}}) {
    controller->InitCamera(glm::vec3(0.0f));
    controller->CalculateInnerBox(c.city);
    EXPECT_EQ(controller->mCameraSetting->InnerBoxOrigin, c.expectedOrigin);
  }
}

TEST_F(CameraControllerTest, ScreenPointsMeetTheGroundWhereAHandComputationPutsThem) {
  struct Case {
    bool orthographic;
    glm::vec2 screen;
    glm::vec3 expected;
  };
  // Straight down from height 10 on a 1600 x 900 screen; the screen's up is the world's +z.
  // Orthographic size 5: half a screen is 5 * 16/9 across and 5 up. Field of view 90: half a
  // screen is 10 * 16/9 across and 10 up at the ground.
  const Case cases[] = {
      {true, {1200, 675}, {5.0f * 16 / 9 / 2, 0, 2.5f}},
      {true, {800, 450}, {0, 0, 0}},
      {false, {1200, 450}, {10.0f * 16 / 9 / 2, 0, 0}},
      {false, {800, 675}, {0, 0, 5}},
  };
  for (const Case& c : cases) {
    controller->ChangeSceneCamera(c.orthographic, glm::vec3(0.0f));
    bro()->lens.orthographicSize = 5;
    bro()->lens.fieldOfView = 90;
    Look({0, 10, 0}, 90);
    float x = -1, y = -1, z = -1;
    controller->ScreenToWorldPos(c.screen.x, c.screen.y, x, y, z);
    EXPECT_NEAR(x, c.expected.x, kTolerance) << (c.orthographic ? "orthographic" : "perspective");
    EXPECT_EQ(y, 0);
    EXPECT_NEAR(z, c.expected.z, kTolerance);
  }
}

TEST_F(CameraControllerTest, TheViewFootprintHasFiveGroundPointsInOrder) {
  controller->ChangeSceneCamera(false, glm::vec3(0.0f));
  bro()->lens.fieldOfView = 90;
  Look({0, 10, 0}, 90);
  controller->CalculateCameraRangePoint();
  const float halfWidth = 10.0f * 16 / 9;
  const std::vector<glm::vec3> expected = {
      {-halfWidth, 0, -10}, {-halfWidth, 0, 10}, {halfWidth, 0, -10}, {halfWidth, 0, 10}, {0, 0, 0}};
  const auto& ground = controller->GetCameraCastGround();
  ASSERT_EQ(ground.size(), expected.size());
  for (std::size_t i = 0; i < ground.size(); ++i) {
    EXPECT_NEAR(ground[i].x, expected[i].x, kTolerance) << i;
    EXPECT_EQ(ground[i].y, 0) << i;
    EXPECT_NEAR(ground[i].z, expected[i].z, kTolerance) << i;
  }
}

TEST_F(CameraControllerTest, RestartTurnsTouchOffUntilInitCameraAndTheInnerViewCopiesTheSize) {
  controller->Restart();
  EXPECT_FALSE(controller->GestureInput()->enable);
  EXPECT_EQ(bro()->priority, 10);
  EXPECT_EQ(sis()->priority, 0);
  EXPECT_EQ(bro()->lens.nearClipPlane, 1);
  controller->InitCamera(glm::vec3(0.0f));
  EXPECT_TRUE(controller->GestureInput()->enable);
  controller->SetTouchEnable(false);
  EXPECT_FALSE(controller->GestureInput()->enable);

  bro()->lens.orthographicSize = 7;
  engine.Step(kFrame);
  EXPECT_FLOAT_EQ(controller->UI3DCamera.lock()->orthographicSize, 7);
  EXPECT_FLOAT_EQ(controller->BlurBuildCamera.lock()->orthographicSize, 7);
}

TEST_F(CameraControllerTest, InitCameraMakesTheBillboardCameraCopyTheMapCamera) {
  auto billboard = engine::GameObject::Create("BillboardCamera");
  auto* own = billboard->AddComponent<render::Camera>();
  own->SetEnabled(false);
  controller->InitCamera(glm::vec3(0.0f));
  EXPECT_TRUE(own->enabled());
  const auto* copy = billboard->GetComponent<CameraCopy>();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->SyncTransform);
  EXPECT_EQ(copy->Camera(), controller->MainCamera());
  engine.Step(kFrame);
  EXPECT_EQ(billboard->transform().position(), camera->transform().position());
}

TEST_F(CameraControllerTest, FollowingForcingIntoTheBoxAndCastingTheGround) {
  auto target = engine::GameObject::Create("Target");
  target->transform().localPosition = {3, 0, 4};
  controller->FollowTransform(&target->transform(), {0, 10, -10});
  engine.Step(kFrame);
  EXPECT_EQ(bro()->transform().position(), glm::vec3(3, 10, -6));
  controller->FollowTransform(nullptr, {0, 0, 0});
  EXPECT_EQ(bro()->Follow(), nullptr);

  controller->UpdateInnerBox({10, 0, 0}, {0, 0, 0}, {-10, 0, 10});
  EXPECT_EQ(controller->ForceInBox({50, 7, 5}), glm::vec3(3, 7, -6));
  EXPECT_EQ(controller->isInDragBox(), (std::array<bool, 2>{true, false}));

  glm::vec3 hit{0.0f};
  EXPECT_FALSE(controller->RayCastGround(glm::vec2(0, 5), hit));
  EXPECT_EQ(hit, glm::vec3(0, 5, 0));
  engine::GameObject::Create("Ground")->AddComponent<physics2d::BoxCollider2D>()->SetSize({20, 1});
  EXPECT_TRUE(controller->RayCastGround(glm::vec3(0, 5, 2), hit));
  EXPECT_EQ(hit, glm::vec3(0, 5, 2));
}

}  // namespace
}  // namespace ashen
