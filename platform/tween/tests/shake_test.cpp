// Position shakes on the engine clock: the points they reach, their way back, and their owner.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/tween/shake.h"
#include "tests/support/log_capture.h"

namespace ashen::tween {
namespace {

// Quarter seconds: a one-second shake of three points reaches one point per frame.
constexpr double kFrame = 0.25;

TEST(ShakeTest, WithoutRandomnessThePointsAlternateSidesByTheStrengthAndTheShakeEndsWhereItBegan) {
  testing::LogCapture logs;
  engine::Engine engine;
  const auto object = engine::GameObject::Create("Camera");
  object->transform().localPosition = {10, 35, 0};
  ShakePosition(object->transform(), 1.0, {.strength = {1, 2, 0}, .vibrato = 3, .randomness = 0, .fadeOut = false})
      .SetEase(Ease::Linear);
  const glm::vec3 expected[] = {{11, 37, 0}, {9, 33, 0}, {11, 37, 0}, {10, 35, 0}};
  for (const auto& position : expected) {
    engine.RunFrames(1, kFrame);
    EXPECT_EQ(object->transform().localPosition, position);
  }
}

TEST(ShakeTest, FadeOutShrinksThePointsAndAnObjectDestroyedMidShakeEndsIt) {
  testing::LogCapture logs;
  engine::Engine engine;
  // The scene alone holds the object, so destroying it frees it.
  engine::GameObject* object = engine::GameObject::Create("Camera").get();
  Tween& shake = ShakePosition(object->transform(), 1.0, {.strength = {4, 0, 0}, .vibrato = 3, .randomness = 0});
  shake.SetEase(Ease::Linear);
  const auto weak = shake.weak_from_this();
  engine.RunFrames(2, kFrame);
  EXPECT_FLOAT_EQ(object->transform().localPosition.x, -4.0f * 2.0f / 3.0f);
  engine::GameObject::DestroyImmediate(object);
  engine.RunFrames(1, kFrame);
  EXPECT_TRUE(weak.expired() || !weak.lock()->IsActive());
}

}  // namespace
}  // namespace ashen::tween
