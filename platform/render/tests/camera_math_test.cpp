// Projection and ray math of cameras against cases worked out by hand. Cameras draw into a
// 200 x 100 target texture, so each case's pixels are easy to follow.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/bounds.h"
#include "platform/render/camera.h"
#include "platform/render/render_texture.h"

namespace ashen::render {
namespace {

// Checks how cameras project points, invert that projection, cast rays, cull boxes, filter layers
// and sort themselves. MakeCamera gives each test a camera on the fixture's object, and the tests
// then turn or adjust it. Expected values rest on the 200 x 100 target, an orthographic
// half-height of 5 and a near plane 0.3 ahead of the camera.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(actual[axis], expected[axis], 1e-4f) << "axis " << axis;
}

class CameraMath : public ::testing::Test {
 protected:
  Camera& MakeCamera(const glm::vec3& position, bool orthographic) {
    // The fixture holds one object, so a test that needs a second camera creates it on an object
    // of its own.
    object_ = engine::GameObject::Create("Camera");
    object_->transform().localPosition = position;
    auto* camera = object_->AddComponent<Camera>();
    camera->targetTexture = std::make_shared<RenderTexture>(200, 100);
    camera->orthographic = orthographic;
    return *camera;
  }

  // Declared before the object, so it is built first and destroyed last.
  engine::Engine engine_;
  std::shared_ptr<engine::GameObject> object_;
};

TEST_F(CameraMath, OrthographicProjectsWorldToViewportAndScreen) {
  Camera& camera = MakeCamera({0, 0, -10}, true);  // size 5: 20 x 10 units in view
  struct Case {
    glm::vec3 world;
    glm::vec3 viewport;
  };
  // In the third case x is (-5 + 10) / 20 = 0.25 and y is (2.5 + 5) / 10 = 0.75. The z is the
  // depth from the camera, 3 + 10 = 13.
  const Case cases[] = {{{0, 0, 0}, {0.5f, 0.5f, 10}}, {{10, 5, 0}, {1, 1, 10}}, {{-5, 2.5f, 3}, {0.25f, 0.75f, 13}}};
  for (const Case& c : cases) {
    ExpectNear(camera.WorldToViewportPoint(c.world), c.viewport);
    ExpectNear(camera.WorldToScreenPoint(c.world), {c.viewport.x * 200, c.viewport.y * 100, c.viewport.z});
    ExpectNear(camera.ViewportToWorldPoint(c.viewport), c.world);
  }
}

TEST_F(CameraMath, OrthographicRaysStartOnTheNearPlaneAndRunForward) {
  Camera& camera = MakeCamera({0, 0, -10}, true);
  // Pixel (150, 25) is viewport (0.75, 0.25), so x is 0.75 * 20 - 10 = 5 and y is 0.25 * 10 - 5 =
  // -2.5.
  const Ray ray = camera.ScreenPointToRay({150, 25, 0});
  ExpectNear(ray.origin, {5, -2.5f, -9.7f});
  ExpectNear(ray.direction, {0, 0, 1});
  ExpectNear(camera.ScreenToViewportPoint({50, 80, 7}), {0.25f, 0.8f, 7});
}

TEST_F(CameraMath, ViewportRectNarrowsPixelsAndAspect) {
  Camera& camera = MakeCamera({0, 0, -10}, true);
  // The right half of the target is 100 x 100 pixels, so the view is 10 x 10 units. Pixel 150 is
  // its middle, and x = 5 is its right edge, pixel 200.
  camera.rect = {0.5f, 0.0f, 0.5f, 1.0f};
  EXPECT_FLOAT_EQ(camera.aspect(), 1.0f);
  ExpectNear(camera.ScreenToViewportPoint({150, 50, 0}), {0.5f, 0.5f, 0});
  ExpectNear(camera.WorldToScreenPoint({5, 0, 0}), {200, 50, 10});
}

TEST_F(CameraMath, PerspectiveProjectsByDepth) {
  Camera& camera = MakeCamera({0, 0, 0}, false);
  camera.fieldOfView = 90.0f;  // at depth d the view spans ±2d across and ±d up and down
  ExpectNear(camera.WorldToViewportPoint({2, 1, 1}), {1, 1, 1});
  // At depth 2 the view spans 8 across and 4 up: x is (1 + 4) / 8 = 0.625, pixel 125, and y is
  // (-0.5 + 2) / 4 = 0.375, pixel 37.5.
  ExpectNear(camera.WorldToScreenPoint({1, -0.5f, 2}), {125, 37.5f, 2});
  ExpectNear(camera.ViewportToWorldPoint({0.625f, 0.375f, 2}), {1, -0.5f, 2});
  const Ray ray = camera.ViewportPointToRay({1, 0.5f, 0});
  // At the near plane the half-width is 2 * 0.3 = 0.6.
  ExpectNear(ray.origin, {0.6f, 0, 0.3f});
  ExpectNear(ray.direction, glm::vec3(2, 0, 1) / std::sqrt(5.0f));
}

TEST_F(CameraMath, ATurnedCameraLooksAlongItsOwnForward) {
  Camera& camera = MakeCamera({0, 0, 0}, false);
  // A quarter turn about y takes +z to +x, so a point at x = 5 is straight ahead.
  object_->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  ExpectNear(camera.WorldToViewportPoint({5, 0, 0}), {0.5f, 0.5f, 5});
  ExpectNear(camera.ViewportPointToRay({0.5f, 0.5f, 0}).direction, {1, 0, 0});
}

TEST_F(CameraMath, GroundHitsAndARayParallelToTheGround) {
  Camera& camera = MakeCamera({0, 10, 0}, false);
  const glm::vec3 up{0, 1, 0};
  const Ray level = camera.ViewportPointToRay({0.5f, 0.5f, 0});
  const float never = DistanceToPlane(level, up, glm::vec3(0.0f));
  EXPECT_TRUE(std::isinf(never)) << "parallel to the ground: " << never;
  EXPECT_FALSE(std::isfinite(level.GetPoint(never).z)) << "passed on, not trapped";

  object_->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));  // looks down
  const Ray down = camera.ViewportPointToRay({0.5f, 0.5f, 0});
  const float distance = DistanceToPlane(down, up, glm::vec3(0.0f));
  // The ray starts on the near plane, 0.3 below the camera's height of 10.
  EXPECT_NEAR(distance, 9.7f, 1e-4f);
  ExpectNear(down.GetPoint(distance), {0, 0, 0});
}

TEST_F(CameraMath, SeesBoxesInsideItsViewAndDrawsTheLayersOfItsMask) {
  Camera& camera = MakeCamera({0, 0, -10}, true);
  struct Case {
    Bounds box;
    bool seen;
  };
  // The right edge of the view is at x = 10, so a box centred at 10.5 still reaches into it and
  // one at 12 does not.
  const Case cases[] = {{{{0, 0, 0}, {1, 1, 1}}, true},
                        {{{10.5f, 0, 0}, {1, 1, 1}}, true},  // straddles the right edge
                        {{{12, 0, 0}, {1, 1, 1}}, false},
                        {{{0, 0, -20}, {1, 1, 1}}, false},    // behind
                        {{{0, 0, 2000}, {1, 1, 1}}, false}};  // beyond the far plane
  for (const Case& c : cases) EXPECT_EQ(camera.CanSee(c.box), c.seen) << c.box.center.x << "," << c.box.center.z;
  camera.cullingMask = 1 << 5;
  EXPECT_TRUE(camera.DrawsLayer(5));
  EXPECT_FALSE(camera.DrawsLayer(0));
  // Layer 40 has no bit in a 32-bit mask and counts as not drawn.
  EXPECT_FALSE(camera.DrawsLayer(40));
}

TEST_F(CameraMath, CamerasDrawInDepthOrderAndTheMainOneIsTagged) {
  Camera& first = MakeCamera({0, 0, 0}, true);
  auto other = engine::GameObject::Create("Other");
  auto* second = other->AddComponent<Camera>();
  first.depth = 2;
  second->depth = -1;
  // The lower depth comes first, although that camera was made later.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{second, &first}));
  EXPECT_EQ(Camera::main(), nullptr);
  other->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), second);
  second->SetEnabled(false);
  EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{&first});
}

}  // namespace
}  // namespace ashen::render
