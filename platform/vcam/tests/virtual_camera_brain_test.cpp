// The brain on the injected clock: which camera it takes, cuts and blends, the transition hook,
// and following with damping.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/vcam/transposer.h"
#include "platform/vcam/virtual_camera.h"
#include "platform/vcam/virtual_camera_brain.h"

namespace ashen::vcam {
namespace {

// Frames of 1/32 s add up exactly.
constexpr double kFrame = 1.0 / 32;

// Records the hook's calls before the package's own handling runs.
class RecordingCamera : public VirtualCamera {
 public:
  std::vector<VirtualCamera*> from;
  void OnTransitionFrom(VirtualCamera* outgoing, bool fromOrthographic) override {
    from.push_back(outgoing);
    VirtualCamera::OnTransitionFrom(outgoing, fromOrthographic);
  }
};

class BrainTest : public ::testing::Test {
 protected:
  BrainTest() {
    auto object = engine::GameObject::Create("Real");
    camera = object->AddComponent<render::Camera>();
    brain = object->AddComponent<VirtualCameraBrain>();
    brain->defaultBlend = {BlendStyle::Cut, 0};
  }

  RecordingCamera* MakeCamera(const std::string& name, int priority, glm::vec3 at, float size) {
    auto* made = engine::GameObject::Create(name)->AddComponent<RecordingCamera>();
    made->priority = priority;
    made->transform().localPosition = at;
    made->lens.orthographicSize = size;
    return made;
  }

  engine::Engine engine;
  render::Camera* camera = nullptr;
  VirtualCameraBrain* brain = nullptr;
};

TEST_F(BrainTest, TakesTheHighestPriorityAndOfEqualOnesTheLastLive) {
  auto* low = MakeCamera("low", 0, {1, 0, 0}, 3);
  auto* high = MakeCamera("high", 10, {2, 0, 0}, 4);
  engine.Step(kFrame);
  EXPECT_EQ(brain->ActiveCamera(), high);
  EXPECT_EQ(camera->transform().position(), glm::vec3(2, 0, 0));
  EXPECT_FLOAT_EQ(camera->orthographicSize, 4);

  low->priority = 10;
  engine.Step(kFrame);
  EXPECT_EQ(brain->ActiveCamera(), high) << "equal priorities: the one that came live last";
  low->SetEnabled(false);
  low->SetEnabled(true);
  engine.Step(kFrame);
  EXPECT_EQ(brain->ActiveCamera(), low);
  high->SetEnabled(false);
  low->SetEnabled(false);
  engine.Step(kFrame);
  EXPECT_EQ(brain->ActiveCamera(), nullptr);
  EXPECT_EQ(camera->transform().position(), glm::vec3(1, 0, 0)) << "no live camera leaves the last view";
}

TEST_F(BrainTest, BlendsOverItsTimeWithItsEaseAndHandsTheOutgoingCameraToTheHook) {
  brain->defaultBlend = {BlendStyle::Linear, 1};
  auto* bro = MakeCamera("bro", 10, {0, 0, 0}, 2);
  auto* sis = MakeCamera("sis", 0, {8, 0, 0}, 6);
  engine.Step(kFrame);
  ASSERT_THAT(bro->from, ::testing::ElementsAre(nullptr));

  sis->priority = 20;
  engine.RunFor(0.5, kFrame);
  EXPECT_THAT(sis->from, ::testing::ElementsAre(bro));
  EXPECT_TRUE(brain->IsBlending());
  EXPECT_NEAR(camera->transform().position().x, 4, 1e-4);
  EXPECT_NEAR(camera->orthographicSize, 4, 1e-4);
  engine.RunFor(0.5, kFrame);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(camera->transform().position(), glm::vec3(8, 0, 0));
  EXPECT_FLOAT_EQ(brain->CurrentState().lens.orthographicSize, 6);
}

TEST_F(BrainTest, ACutJumpsAndAnInheritingCameraStartsWhereTheOutgoingOneIs) {
  auto* bro = MakeCamera("bro", 10, {3, 1, 0}, 2);
  auto* sis = MakeCamera("sis", 0, {8, 0, 0}, 6);
  sis->inheritPosition = true;
  engine.Step(kFrame);
  sis->priority = 20;
  engine.Step(kFrame);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(sis->transform().position(), glm::vec3(3, 1, 0));
  EXPECT_EQ(camera->transform().position(), glm::vec3(3, 1, 0));
  EXPECT_FLOAT_EQ(camera->orthographicSize, 6) << "the lens is the incoming camera's own";
  static_cast<void>(bro);
}

TEST_F(BrainTest, TheLensOverrideSetsTheProjection) {
  auto* only = MakeCamera("only", 10, {0, 0, 0}, 2);
  only->lens.modeOverride = LensOverride::Orthographic;
  engine.Step(kFrame);
  EXPECT_TRUE(camera->orthographic);
  only->lens.modeOverride = LensOverride::Perspective;
  only->lens.fieldOfView = 35;
  only->lens.farClipPlane = 900;
  engine.Step(kFrame);
  EXPECT_FALSE(camera->orthographic);
  EXPECT_FLOAT_EQ(camera->fieldOfView, 35);
  EXPECT_FLOAT_EQ(camera->farClipPlane, 900);
}

TEST_F(BrainTest, WorldBindingFollowsAtTheOffsetAtOnceWithoutDamping) {
  auto* follower = MakeCamera("follower", 10, {0, 0, 0}, 2);
  auto target = engine::GameObject::Create("target");
  target->transform().localPosition = {5, 0, 5};
  target->transform().localRotation = glm::angleAxis(1.0f, glm::vec3(0, 1, 0));
  Transposer& follow = follower->AddTransposer();
  follow.bindingMode = BindingMode::World;
  follow.followOffset = {0, 10, -3};
  follow.xDamping = follow.yDamping = follow.zDamping = 0;
  follower->SetFollow(&target->transform());
  engine.Step(kFrame);
  EXPECT_EQ(camera->transform().position(), glm::vec3(5, 10, 2));
  target->transform().localPosition = {6, 0, 5};
  engine.Step(kFrame);
  EXPECT_EQ(camera->transform().position(), glm::vec3(6, 10, 2));
  follower->SetFollow(nullptr);
  target->transform().localPosition = {9, 0, 9};
  engine.Step(kFrame);
  EXPECT_EQ(camera->transform().position(), glm::vec3(6, 10, 2)) << "a null target stops following";
}

TEST(Damping, ClosesAllButAHundredthInTheDampingTimeHoweverTheFramesSplitIt) {
  struct Case {
    float damping;
    int frames;
  };
  for (const Case c : {Case{1.0f, 1}, Case{1.0f, 30}, Case{0.25f, 7}}) {
    float left = 1;
    for (int i = 0; i < c.frames; ++i) left -= left * DampedShare(c.damping, c.damping / static_cast<float>(c.frames));
    EXPECT_NEAR(left, 0.01f, 1e-5) << c.damping << " over " << c.frames;
  }
  EXPECT_EQ(DampedShare(0, 0.1f), 1);
  EXPECT_EQ(DampedShare(1, -1), 1) << "a cut";
}

}  // namespace
}  // namespace ashen::vcam
