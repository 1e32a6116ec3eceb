// The flock of birds and the wanderer on the injected clock with a seeded generator: flock
// sizes, the switch from circling to flying with the parent's speed, birds steered back into
// their box, sprite rows, and a wanderer kept near its rectangle and never resting in the cross.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>

#include "path/bird_fly_script.h"
#include "path/move_forward.h"
#include "platform/engine/engine.h"
#include "platform/render/sprite_renderer.h"
#include "tests/support/log_capture.h"

namespace ashen {
namespace {

// Steps flocks and wanderers through an engine owned by the fixture, then compares their state
// with bounds or exact values. The usual order is to seed the generator, create the object, set
// its fields and only then run frames, because a flock makes its birds once frames run, not when
// the component is added. Loops over cases make a new object for each case inside the same engine.
// Random results are checked as ranges over several seeds or many frames, not as recorded
// sequences.
constexpr double kFrame = 0.25;  // exact in binary

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class AmbientMoversTest : public ::testing::Test {
 protected:
  AmbientMoversTest() {
    model = engine::GameObject::Create("bird");
    // A colour unlike the one the script writes, so the sprite test can tell that each bird's red,
    // green and blue were replaced and not copied from the template.
    model->AddComponent<render::SpriteRenderer>()->color = {0.2f, 0.3f, 0.4f, 1.0f};
  }

  BirdFlyScript& flock(std::uint32_t seed, int number = 10, int numberRange = 6) {
    engine.random().InitState(seed);
    auto* script = engine::GameObject::Create("flock")->AddComponent<BirdFlyScript>();
    script->bird = model;
    script->Number = number;
    script->NumberRange = numberRange;
    return *script;
  }

  // Declared before the engine, so it is constructed first and destroyed last and covers messages
  // logged while the engine starts or shuts down.
  testing::LogCapture capture;
  engine::Engine engine;
  std::shared_ptr<engine::GameObject> model;
};

TEST_F(AmbientMoversTest, FlockSize) {
  struct Case {
    int number, range, min, max;
  };
  // The bounds are inclusive. Number 10 with a range of 6 must give 5 to 16 birds; 2 with a range
  // of 6 would reach below zero, so its lower bound is 0.
  const Case cases[] = {{10, 0, 10, 10}, {0, 0, 0, 0}, {10, 6, 5, 16}, {2, 6, 0, 8}};
  for (const Case& c : cases) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(::testing::Message() << c.number << "±" << c.range << " seed " << seed);
      BirdFlyScript& script = flock(seed, c.number, c.range);
      engine.RunFrames(1, kFrame);
      const auto size = static_cast<int>(script.birds().size());
      EXPECT_GE(size, c.min);
      EXPECT_LE(size, c.max);
      EXPECT_EQ(script.gameObject().children().size(), script.birds().size());
    }
  }
}

TEST_F(AmbientMoversTest, NoTemplateMakesNoFlockWithOneWarning) {
  BirdFlyScript& script = flock(1, 10, 0);
  // Cleared after flock() has set it but before the first frame, which is early enough to leave
  // the flock empty. Three frames with one expected warning show that it is not repeated per
  // frame.
  script.bird.reset();
  engine.RunFrames(3, kFrame);
  EXPECT_TRUE(script.birds().empty());
  EXPECT_EQ(capture.count("no bird template"), 1u);
}

TEST_F(AmbientMoversTest, ParentSpeedBlendsCirclingIntoFlying) {
  struct Case {
    float parentSpeed, blend;
  };
  // The blend grows as speed / 0.4 and stops at 1. A parent at 0.2 units/s gives 0.5, hence a
  // FlySpeed of 1 - 0.4 * 0.5 = 0.8 and a vertical offset of 0.25.
  const Case cases[] = {{0.0f, 0.0f}, {0.2f, 0.5f}, {0.4f, 1.0f}, {3.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parentSpeed);
    BirdFlyScript& script = flock(7);
    engine.RunFrames(1, kFrame);
    for (int frame = 0; frame < 4; ++frame) {
      // The speed is not set anywhere; it comes from moving the parent between frames, here 0.2 *
      // 0.25 = 0.05 units for the second case. The blend must be right from the first such frame,
      // without a gradual approach.
      script.transform().localPosition.x += c.parentSpeed * static_cast<float>(kFrame);
      engine.RunFrames(1, kFrame);
      EXPECT_NEAR(script.flyingBlend(), c.blend, 1e-5f);
      EXPECT_NEAR(script.FlySpeed, 1.0f + (0.6f - 1.0f) * c.blend, 1e-5f);
      EXPECT_NEAR(script.RandomOffset.y, 0.2f + (0.3f - 0.2f) * c.blend, 1e-5f);
    }
  }
}

TEST_F(AmbientMoversTest, BirdsStayNearTheirBoxWithFiniteSizes) {
  // The flat box and the box of no size cover zero extents, where a division by the range would
  // give values that are not finite.
  const glm::vec3 ranges[] = {{4, 1, 4}, {4, 0, 4}, {0, 0, 0}};
  for (const glm::vec3& range : ranges) {
    SCOPED_TRACE(::testing::Message() << range.x << "," << range.y << "," << range.z);
    BirdFlyScript& script = flock(11);
    script.DistributionRange = range;
    // A bird flies at most 1.5 units/s for a leg of at most 3 s; past an edge it finishes its
    // leg, then eases back over the next one.
    const float slack = 2.0f * 1.5f * 3.0f;
    for (int frame = 0; frame < 4000; ++frame) {
      engine.RunFrames(1, kFrame);
      for (const auto& bird : script.birds()) {
        const engine::Transform& body = bird.object.lock()->transform();
        // Must come before the bounds: std::max passes over a NaN in y or z, so the distance check
        // alone could miss it.
        ASSERT_TRUE(Finite(body.localPosition) && Finite(body.localScale));
        // Distance past the box face on each axis, negative inside. With a range of 4, x = 5 gives
        // 5 - 2 = 3.
        const glm::vec3 beyond = glm::abs(body.localPosition) - range * 0.5f;
        ASSERT_LE(std::max({beyond.x, beyond.y, beyond.z}), slack) << "frame " << frame;
        ASSERT_GE(body.localScale.x, script.HeightScale - 1e-5f);
        ASSERT_LE(body.localScale.x, 1.0f + 1e-5f);
      }
    }
  }
}

TEST_F(AmbientMoversTest, BirdBeyondAnEdgeTurnsBackAtItsNextHeadingChange) {
  struct Case {
    int axis;
    float at;
  };
  const Case cases[] = {{0, 3.0f}, {0, -3.0f}, {1, 1.0f}, {1, -1.0f}, {2, 3.0f}, {2, -3.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "axis " << c.axis << " at " << c.at);
    BirdFlyScript& script = flock(5, 1, 0);
    engine.RunFrames(1, kFrame);
    const auto& bird = script.birds().front();
    engine::Transform& body = bird.object.lock()->transform();
    // A copy, because bird refers to the live record whose AfterPS changes during the loop.
    const glm::vec3 before = bird.AfterPS;
    body.localPosition[c.axis] = c.at * 10.0f;  // far enough that one leg cannot bring it back
    // Stops at the first new heading, the one that has to turn back. Forty frames are 10 s, longer
    // than the longest leg of 3 s.
    for (int frame = 0; frame < 40 && bird.AfterPS == before; ++frame) engine.RunFrames(1, kFrame);
    ASSERT_NE(bird.AfterPS, before);
    // A negative product means the heading opposes the side the bird is on, so one check serves
    // both edges.
    EXPECT_LT(bird.AfterPS[c.axis] * c.at, 0.0f);
  }
}

TEST_F(AmbientMoversTest, SpriteRowFollowsTheDirectionAndColourTheGlide) {
  struct Case {
    int topDown, leftRight;
    float row;
  };
  // The rows are multiples of 1/16, exact in binary, so they can be compared with EXPECT_EQ. Nine
  // direction pairs share eight rows: (0, 0) and (0, -1) both give 0.4375.
  const Case cases[] = {{1, -1, 0.0625f}, {1, 0, 0.3125f}, {1, 1, 0.0f},     {-1, -1, 0.1875f}, {-1, 0, 0.25f},
                        {-1, 1, 0.125f},  {0, 1, 0.375f},  {0, 0, 0.4375f}, {0, -1, 0.4375f}};
  for (const Case& c : cases) EXPECT_EQ(BirdFlyScript::SpriteRow(c.topDown, c.leftRight), c.row);

  BirdFlyScript& script = flock(3);
  engine.RunFrames(40, kFrame);
  for (const auto& bird : script.birds()) {
    const float row = BirdFlyScript::SpriteRow(bird.TopDown, bird.LeftRight);
    // Gliding birds use the row itself and the others the row plus 0.5: direction (1, 0) gives
    // green 0.3125 or 0.8125.
    EXPECT_EQ(bird.renderer.lock()->color, glm::vec4(0.5f, bird.IsSlide ? row : row + 0.5f, 1.0f, 1.0f));
  }
}

class WandererTest : public AmbientMoversTest {
 protected:
  MoveForward& wanderer(std::uint32_t seed) {
    engine.random().InitState(seed);
    return *engine::GameObject::Create("wanderer")->AddComponent<MoveForward>();
  }
};

TEST_F(WandererTest, StaysNearItsRectangleOver10000Frames) {
  struct Case {
    const char* what;
    float turnTime, turnRange, speedChangeTime;
  };
  // The turn interval is either turnTime or turnTime - turnRange: 4 or 2 s for the defaults, 2 or
  // 0 s in the second case. There both the turn and the speed change can take no time, which must
  // not divide by zero.
  const Case cases[] = {{"defaults", 4.0f, 2.0f, 6.0f}, {"changes that take no time", 2.0f, 2.0f, 0.0f}};
  for (const Case& c : cases) {
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE(::testing::Message() << c.what << " seed " << seed);
      MoveForward& mover = wanderer(seed);
      mover.changeDestinationTime = c.turnTime;
      mover.changeDestinationTimeRange = c.turnRange;
      mover.speedChangeTime = c.speedChangeTime;
      // Past an edge it runs on until its next turn, then eases round over one more interval;
      // past a corner it may take one interval more.
      const float slack = mover.speedMax * 3.0f * c.turnTime;
      const glm::vec3 low = mover.destinationCenter - mover.destinationRange * 0.5f - slack;
      const glm::vec3 high = mover.destinationCenter + mover.destinationRange * 0.5f + slack;
      for (int frame = 0; frame < 10000; ++frame) {
        engine.RunFrames(1, 1.0 / 30.0);
        const glm::vec3 at = mover.transform().localPosition;
        ASSERT_TRUE(Finite(at)) << "frame " << frame;
        ASSERT_TRUE(at.x >= low.x && at.x <= high.x && at.z >= low.z && at.z <= high.z) << "frame " << frame;
        ASSERT_EQ(at.y, mover.destinationCenter.y);
        ASSERT_TRUE(mover.speed == 0.0f || (mover.speed >= 0.0f && mover.speed <= mover.speedMax));
      }
      EXPECT_TRUE(mover.changeDestinationTimeRandom == c.turnTime ||
                  mover.changeDestinationTimeRandom == c.turnTime - c.turnRange);
    }
  }
}

TEST_F(WandererTest, NeverRestsInTheCentralCross) {
  struct Case {
    const char* what;
    glm::vec3 at;
    bool moves;
  };
  const Case cases[] = {{"centre", {15, 2, 15}, true},
                        {"x band", {20, 2, 40}, true},
                        {"z band", {-10, 2, 10}, true},
                        {"corner, outside the cross", {-10, 2, 40}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoveForward& mover = wanderer(9);
    mover.circlingRate = 1.0f;  // it would always rest; only the cross keeps it moving
    engine.RunFrames(1, kFrame);
    ASSERT_EQ(mover.speed, 0.0f);
    mover.transform().localPosition = c.at;
    // Long enough for one speed change and the time the speed is kept; the cast drops a fraction
    // of a frame and the added frame makes up for it.
    engine.RunFrames(static_cast<int>((mover.speedChangeTime + mover.speedKeepTime) / kFrame) + 1, kFrame);
    // For a moving case this holds exactly when targetSpeed is at least speedMin, since the
    // maximum then equals targetSpeed itself. A resting target of 0 would be compared with
    // speedMin and fail.
    EXPECT_EQ(mover.targetSpeed, c.moves ? std::max(mover.targetSpeed, mover.speedMin) : 0.0f);
  }
}

}  // namespace
}  // namespace ashen
