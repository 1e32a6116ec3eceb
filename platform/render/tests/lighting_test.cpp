// Lights and the run's render settings: the values the shaders receive, and which settings are
// current when several owners come and go.
#include <gtest/gtest.h>

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"

namespace ashen::render {
namespace {

// Checks how lights clamp and combine their values, where they point, and which RenderSettings
// object is current as owners come and go. The light tests create an engine before their objects;
// the settings tests need none. Values that binary floats hold exactly are compared exactly, and
// the tolerance serves the rotated direction.
constexpr float kTolerance = 1e-5f;

TEST(Light, KeepsIntensityAndShadowStrengthInTheirRanges) {
  struct Case {
    float asked;
    float intensity;
    float shadowStrength;
  };
  const Case cases[] = {
      {-0.5f, 0.0f, 0.0f},
      {0.0f, 0.0f, 0.0f},
      {0.4f, 0.4f, 0.4f},
      {1.0f, 1.0f, 1.0f},
      {2.5f, 2.5f, 1.0f},  // lights may be brighter than 1; shadows cannot be darker than full
  };
  engine::Engine engine;
  auto object = engine::GameObject::Create("Sun");
  auto* light = object->AddComponent<Light>();
  // The same light takes the cases in turn, so each call must replace the value before it.
  for (const Case& c : cases) {
    light->SetIntensity(c.asked);
    light->SetShadowStrength(c.asked);
    EXPECT_EQ(light->intensity(), c.intensity) << c.asked;
    EXPECT_EQ(light->shadowStrength(), c.shadowStrength) << c.asked;
  }
}

TEST(Light, FinalColourScalesColourByIntensityAndKeepsAlpha) {
  engine::Engine engine;
  auto object = engine::GameObject::Create("Sun");
  auto* light = object->AddComponent<Light>();
  light->color = {1.0f, 0.5f, 0.25f, 0.75f};
  light->SetIntensity(2);
  // Scaling alpha along with the colour would give 1.5 here instead of 0.75.
  EXPECT_EQ(light->finalColor(), glm::vec4(2.0f, 1.0f, 0.5f, 0.75f));
}

TEST(Light, ShinesAlongItsObjectsForwardAxisInTheWorld) {
  engine::Engine engine;
  auto parent = engine::GameObject::Create("Rig");
  auto object = engine::GameObject::Create("Sun", parent.get());
  auto* light = object->AddComponent<Light>();
  light->type = LightType::Directional;
  EXPECT_EQ(light->direction(), glm::vec3(0, 0, 1));

  // Turned down by its parent, stretched by its own scale: the direction stays a unit vector.
  parent->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
  // The parent's quarter turn about x takes +z to -y. Without normalising, this scale would make
  // the direction 3 long.
  object->transform().localScale = {3, 3, 3};
  const glm::vec3 direction = light->direction();
  EXPECT_NEAR(direction.x, 0.0f, kTolerance);
  EXPECT_NEAR(direction.y, -1.0f, kTolerance);
  EXPECT_NEAR(direction.z, 0.0f, kTolerance);
}

TEST(RenderSettings, AmbientColourScalesTheLightByItsIntensity) {
  RenderSettings settings;
  settings.ambientLight = {0.5f, 0.25f, 1.0f, 1.0f};
  settings.ambientIntensity = 0.5f;
  // The alpha stays 1; scaled with the rest it would be 0.5.
  EXPECT_EQ(settings.ambientColor(), glm::vec4(0.25f, 0.125f, 0.5f, 1.0f));
}

TEST(RenderSettings, TheNewestOwnerIsCurrentAndARunWithoutOneKeepsItsOwn) {
  // Kept by reference, because the checks compare addresses: this same object must be current
  // again after the last owner is gone.
  RenderSettings& unowned = RenderSettings::Current();
  EXPECT_EQ(&RenderSettings::Current(), &unowned) << "the settings of a process without an owner are kept";
  {
    auto firstRun = std::make_unique<RenderSettings>();
    firstRun->ambientIntensity = 0.3f;
    EXPECT_EQ(&RenderSettings::Current(), firstRun.get());

    // The newer settings take over while the older ones still live, and do not inherit their
    // intensity of 0.3.
    auto secondRun = std::make_unique<RenderSettings>();
    EXPECT_EQ(&RenderSettings::Current(), secondRun.get());
    EXPECT_EQ(RenderSettings::Current().ambientIntensity, 1.0f) << "a new run starts on fresh settings";

    // The owners end out of order here. If the older one cleared the current settings without
    // checking that they were its own, the newer one would lose its place.
    firstRun.reset();
    EXPECT_EQ(&RenderSettings::Current(), secondRun.get()) << "an owner taken over from left the current one";
  }
  // The second owner died at the closing brace, so a pointer left behind to it would show here.
  EXPECT_EQ(&RenderSettings::Current(), &unowned) << "no owner is left, nor a dangling one";
}

}  // namespace
}  // namespace ashen::render
