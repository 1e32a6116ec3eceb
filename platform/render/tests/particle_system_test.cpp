// Particle systems on the engine's frames: emission counts, lifetimes, motion, play states,
// child systems and the particle cap, read exactly from the CPU particles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/render/particle_system.h"

namespace ashen::render {
namespace {

using engine::Engine;
using engine::GameObject;

// Runs particle systems on engine frames or through Simulate, and compares counts, positions and
// play states with values worked out by hand. MakeSystem returns a system with shape, rate and
// speed switched off, and each test sets what it examines before time moves. Running the engine
// advances every playing system, so tests that loop over cases destroy each case's object before
// the next one.
constexpr double kFrame = 1.0 / 30.0;
constexpr float kTolerance = 1e-4f;

class ParticleSystemTest : public ::testing::Test {
 protected:
  // Fixes the engine's random state, so that draws from it repeat from run to run.
  ParticleSystemTest() { engine_.random().InitState(1); }

  // A system that emits nothing by itself: still particles from a point that live 10 s, on a
  // looping 5 s clock. Each test turns on what it looks at.
  ParticleSystem& MakeSystem(const std::string& name = "Fx", GameObject* parent = nullptr) {
    // The fixture shares ownership of the object, which keeps the returned reference usable until
    // the test destroys it.
    objects_.push_back(GameObject::Create(name, parent));
    auto* system = objects_.back()->AddComponent<ParticleSystem>();
    system->shape.enabled = false;
    system->emission.rateOverTime = 0;
    system->main.startLifetime = 10;
    system->main.startSpeed = 0;
    return *system;
  }

  // Returns copies, so a test can compare a moment it saved with the particles as they are later.
  static std::vector<glm::vec3> PositionsOf(const ParticleSystem& system) {
    std::vector<glm::vec3> positions;
    for (const Particle& particle : system.particles()) positions.push_back(particle.position);
    return positions;
  }

  // Declared before the objects, so it outlives them: members are destroyed in reverse order.
  Engine engine_;
  std::vector<std::shared_ptr<GameObject>> objects_;
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

TEST_F(ParticleSystemTest, RateOverTimeEmitsWholeParticlesOverFrames) {
  struct Case {
    float rate;
    double frameSeconds;
    double seconds;
    int expected;
  };
  const Case cases[] = {
      {10, kFrame, 1.0, 10},         // a third of a particle each frame adds up exactly
      {3, kFrame, 1.0, 3},           // the third particle is due on the last frame itself
      {10, 1.0 / 60.0, 0.5, 5},      //
      {7.5f, 0.1, 2.0, 15},          // fractional rates carry their remainder
      {0.5f, 0.5, 1.5, 0},           // less than one particle owed yet
      {100, 0.25, 1.0, 100},         // many particles in one long frame
  };
  // Each expected count is the rate times the seconds, rounded down: 7.5 * 2 = 15, but 0.5 * 1.5 =
  // 0.75 gives 0. No run reaches the 10 s lifetime, so the particles alive are all those emitted.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rate " << c.rate << " frame " << c.frameSeconds);
    ParticleSystem& system = MakeSystem();
    system.emission.rateOverTime = c.rate;
    engine_.RunFor(c.seconds, c.frameSeconds);
    EXPECT_EQ(system.particleCount(), c.expected);
    GameObject::DestroyImmediate(&system.gameObject());
  }
}

TEST_F(ParticleSystemTest, ParticlesFromTheRateAreBornAtTheirOwnMomentWithinAFrame) {
  ParticleSystem& system = MakeSystem();
  system.emission.rateOverTime = 10;
  system.main.startSpeed = 1;
  system.Simulate(0.35f);
  // Born at 0.1, 0.2 and 0.3 s, each has moved for what was left of the 0.35 s.
  ASSERT_EQ(system.particleCount(), 3);
  // At speed 1 the distance equals the age, and the particle born at 0.1 s is 0.25 s old. If
  // births were moved to the start or end of the step, all three would sit on one spot.
  ExpectNear(system.particles()[0].position, {0, 0, 0.25f});
  ExpectNear(system.particles()[1].position, {0, 0, 0.15f});
  ExpectNear(system.particles()[2].position, {0, 0, 0.05f});
}

TEST_F(ParticleSystemTest, BurstsFireEachTimeTheClockPassesThem) {
  struct Case {
    bool loop;
    double seconds;
    int expected;
  };
  const Case cases[] = {
      {true, kFrame, 5},       // the burst at 0 fires on the first frame
      {true, 0.45, 5},         //
      {true, 0.55, 8},         // the burst at 0.5
      {true, 0.99, 8},         //
      {true, 1.02, 13},        // the clock wrapped: the burst at 0 again
      {true, 1.6, 16},         //
      {false, 1.6, 8},         // a single run fires each burst once
  };
  // Each loop of 1 s emits 5 + 3 = 8. After 1.02 s that is 8 + 5 = 13, and after 1.6 s two full
  // rounds, 16.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << " after " << c.seconds << " s");
    ParticleSystem& system = MakeSystem();
    system.main.duration = 1;
    system.main.loop = c.loop;
    system.emission.bursts = {{0, 5}, {0.5f, 3}};
    engine_.RunFor(c.seconds, kFrame);
    EXPECT_EQ(system.particleCount(), c.expected);
    GameObject::DestroyImmediate(&system.gameObject());
  }
}

TEST_F(ParticleSystemTest, ParticlesDieWhenTheirLifetimeIsOver) {
  ParticleSystem& system = MakeSystem();
  system.main.startLifetime = ParticleValueRange(0.5f, 1.5f);
  system.emission.bursts = {{0, 200}};
  // 0.4 s is short of the shortest lifetime, 0.5 s, so all 200 must still be there.
  engine_.RunFor(0.4, kFrame);
  EXPECT_EQ(system.particleCount(), 200);

  engine_.RunFor(0.6, kFrame);
  // At 1 s, the middle of the lifetime range, some have died and some have not. How many depends
  // on the random draws, so only the limits are checked.
  const int aliveAtOneSecond = system.particleCount();
  EXPECT_GT(aliveAtOneSecond, 0);
  EXPECT_LT(aliveAtOneSecond, 200);
  for (const Particle& particle : system.particles()) {
    EXPECT_GT(particle.remainingLifetime, 0.0f) << "a particle outlived its lifetime";
    // All were born at time 0 and are 1 s old now.
    EXPECT_NEAR(particle.remainingLifetime, particle.startLifetime - 1.0f, kTolerance);
  }

  // This makes 1.55 s in all, past the longest lifetime of 1.5 s. The clock loops only after 5 s,
  // so the burst has not fired again.
  engine_.RunFor(0.55, kFrame);
  EXPECT_EQ(system.particleCount(), 0);
  EXPECT_TRUE(system.isPlaying()) << "a looping system plays on without particles";
}

TEST_F(ParticleSystemTest, SpeedAndGravityMoveParticlesAlongTheirParabola) {
  ParticleSystem& system = MakeSystem();
  system.main.startSpeed = 2;
  system.main.gravityModifier = 1;
  system.emission.bursts = {{0, 1}};
  system.Simulate(0.5f);
  // z = 2 * 0.5; y = -9.81 * 0.5^2 / 2
  ASSERT_EQ(system.particleCount(), 1);
  // This is the exact parabola; moving by each frame's end velocity would land lower.
  ExpectNear(system.particles()[0].position, {0, -1.22625f, 1.0f});
  // Gravity has added -9.81 * 0.5 = -4.905 to y, and z keeps its starting speed.
  ExpectNear(system.particles()[0].velocity, {0, -4.905f, 2.0f});
}

TEST_F(ParticleSystemTest, SimulationSpeedScalesTheClockOfFramesAndSimulateAlike) {
  ParticleSystem& byFrames = MakeSystem("A");
  ParticleSystem& bySimulate = MakeSystem("B");
  for (ParticleSystem* system : {&byFrames, &bySimulate}) {
    // At double speed, 0.25 s of real time is 0.5 s on the system's clock, so the particle ends
    // where 0.5 s of the same fall at normal speed would put it.
    system->main.simulationSpeed = 2;
    system->main.startSpeed = 2;
    system->main.gravityModifier = 1;
    system->emission.bursts = {{0, 1}};
  }
  // Keeps this system still while the frames run, so that Simulate alone moves it.
  bySimulate.main.playOnAwake = false;
  engine_.RunFor(0.25, 0.025);
  bySimulate.Simulate(0.25f);

  for (ParticleSystem* system : {&byFrames, &bySimulate}) {
    EXPECT_NEAR(system->time(), 0.5f, kTolerance);
    ASSERT_EQ(system->particleCount(), 1);
    ExpectNear(system->particles()[0].position, {0, -1.22625f, 1.0f});
  }
}

TEST_F(ParticleSystemTest, WorldSpaceParticlesStayBehindWhenTheirObjectMoves) {
  struct Case {
    ParticleSystemSimulationSpace space;
    glm::vec3 expectedWorld;
  };
  // Emitted at (1, 2, 3) heading along the object's forward axis, turned to world +x; the
  // object then moves 10 along y.
  const Case cases[] = {
      {ParticleSystemSimulationSpace::Local, {2, 12, 3}},
      {ParticleSystemSimulationSpace::World, {2, 2, 3}},
      {ParticleSystemSimulationSpace::Custom, {2, 12, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "space " << static_cast<int>(c.space));
    ParticleSystem& system = MakeSystem();
    system.main.simulationSpace = c.space;
    system.main.startSpeed = 2;
    system.emission.bursts = {{0, 1}};
    engine::Transform& placement = system.transform();
    placement.localPosition = {1, 2, 3};
    placement.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // Half a second at speed 2 carries the particle 1 unit along world x, from (1, 2, 3) to (2, 2,
    // 3).
    system.Simulate(0.5f);
    // Moving the object after the simulation shows which space the position is held in. A local
    // particle goes along, from y = 2 to 12, and a world one stays. The custom space, with nothing
    // set for it here, behaves like the local one.
    placement.localPosition += glm::vec3(0, 10, 0);

    ASSERT_EQ(system.particleCount(), 1);
    const glm::vec4 world = system.particleToWorld() * glm::vec4(system.particles()[0].position, 1.0f);
    ExpectNear(glm::vec3(world), c.expectedWorld);
    GameObject::DestroyImmediate(&system.gameObject());
  }
}

TEST_F(ParticleSystemTest, LocalGravityStillPullsDownTheWorldUnderATurnedObject) {
  ParticleSystem& system = MakeSystem();
  system.main.gravityModifier = 1;
  system.emission.bursts = {{0, 1}};
  // After this turn the object's own down axis points along world -z, so gravity applied in local
  // axes without converting it would pull the particle sideways.
  system.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
  system.Simulate(1.0f);
  ASSERT_EQ(system.particleCount(), 1);
  const glm::vec4 world = system.particleToWorld() * glm::vec4(system.particles()[0].position, 1.0f);
  // The fall is 9.81 * 1^2 / 2 = 4.905.
  ExpectNear(glm::vec3(world), {0, -4.905f, 0});
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveOutAndStopWithClearDropsThem) {
  struct Case {
    ParticleSystemStopBehavior behavior;
    int countAfterStop;
  };
  const Case cases[] = {
      {ParticleSystemStopBehavior::StopEmitting, 6},
      {ParticleSystemStopBehavior::StopEmittingAndClear, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "behavior " << static_cast<int>(c.behavior));
    ParticleSystem& system = MakeSystem();
    system.main.startLifetime = 1;
    system.emission.rateOverTime = 10;
    system.emission.bursts = {{0, 1}};
    engine_.RunFor(0.5, kFrame);
    // One from the burst and 10 * 0.5 = 5 from the rate.
    ASSERT_EQ(system.particleCount(), 6);

    system.Stop(true, c.behavior);
    EXPECT_TRUE(system.isStopped());
    EXPECT_FALSE(system.isPlaying());
    EXPECT_FALSE(system.isEmitting());
    // Stopping rewinds the clock, whereas pausing keeps it.
    EXPECT_EQ(system.time(), 0.0f);
    EXPECT_EQ(system.particleCount(), c.countAfterStop);
    // Once stopped, a system counts as alive only while it still holds particles.
    EXPECT_EQ(system.IsAlive(), c.countAfterStop > 0);

    engine_.RunFor(0.4, kFrame);
    // Some of the older particles may have died by now, so the count may fall but must not rise.
    EXPECT_LE(system.particleCount(), c.countAfterStop) << "a stopped system emitted";
    // 1.1 s after the stop, even the newest particle is past its 1 s lifetime.
    engine_.RunFor(0.7, kFrame);
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_FALSE(system.IsAlive());
    GameObject::DestroyImmediate(&system.gameObject());
  }
}

TEST_F(ParticleSystemTest, PauseFreezesParticlesAndClockUntilPlayResumes) {
  ParticleSystem& system = MakeSystem();
  system.main.startSpeed = 1;
  system.emission.rateOverTime = 10;
  engine_.RunFor(0.5, kFrame);
  system.Pause();
  const std::vector<glm::vec3> frozen = PositionsOf(system);
  const float frozenTime = system.time();
  engine_.RunFor(1.0, kFrame);
  EXPECT_TRUE(system.isPaused());
  EXPECT_TRUE(system.IsAlive());
  // Compared exactly, because a paused particle must not move at all.
  EXPECT_EQ(PositionsOf(system), frozen);
  EXPECT_EQ(system.time(), frozenTime);

  system.Play();
  // Half a second before the pause and half after it make 1 s on the clock and 10 particles; the
  // paused second adds nothing to either.
  engine_.RunFor(0.5, kFrame);
  EXPECT_TRUE(system.isPlaying());
  EXPECT_NEAR(system.time(), 1.0f, kTolerance) << "resuming continues the clock";
  EXPECT_EQ(system.particleCount(), 10);
}

TEST_F(ParticleSystemTest, SimulateFastForwardsThenPausesAndRestartReplaysTheSameRun) {
  ParticleSystem& system = MakeSystem();
  system.main.playOnAwake = false;
  system.shape.enabled = true;  // random starts and headings
  system.main.startSpeed = ParticleValueRange(1, 3);
  system.emission.rateOverTime = 20;
  system.Simulate(0.5f);
  const std::vector<glm::vec3> firstRun = PositionsOf(system);
  EXPECT_EQ(firstRun.size(), 10u);
  // Simulate leaves the system paused, which is what keeps the frames below from moving it.
  EXPECT_TRUE(system.isPaused());
  engine_.RunFor(0.5, kFrame);
  EXPECT_EQ(PositionsOf(system), firstRun) << "frames moved a simulated system";

  // The last argument turns the restart off, so the clock goes on from 0.5 to 0.75 s, and 20 *
  // 0.75 = 15 particles have been emitted.
  system.Simulate(0.25f, true, false);
  EXPECT_NEAR(system.time(), 0.75f, kTolerance);
  EXPECT_EQ(system.particleCount(), 15);

  // By default Simulate starts over. It must then draw the same random numbers in the same order,
  // as the positions are compared exactly.
  system.Simulate(0.5f);
  EXPECT_EQ(PositionsOf(system), firstRun) << "a restart drew other numbers";
}

TEST_F(ParticleSystemTest, OneLongStepMatchesManyFrames) {
  ParticleSystem& byFrames = MakeSystem("A");
  ParticleSystem& bySimulate = MakeSystem("B");
  for (ParticleSystem* system : {&byFrames, &bySimulate}) {
    // With different seeds the two systems would draw different lifetimes, speeds and starting
    // points, and could not be compared.
    system->randomSeed = 99;
    system->shape.enabled = true;
    system->main.startLifetime = ParticleValueRange(0.5f, 2);
    system->main.startSpeed = ParticleValueRange(1, 4);
    system->main.gravityModifier = 0.5f;
    system->emission.rateOverTime = 12;
    system->emission.bursts = {{0.25f, 4}};
  }
  bySimulate.main.playOnAwake = false;
  // 45 frames are set against one step of the same length. Lifetimes from 0.5 s and the burst at
  // 0.25 s put births and deaths inside that single step.
  engine_.RunFor(1.5, kFrame);
  bySimulate.Simulate(1.5f);

  // The loop below indexes both lists, so the counts must agree first. Pairing by index also asks
  // that both systems keep their particles in the same order.
  ASSERT_EQ(byFrames.particleCount(), bySimulate.particleCount());
  for (std::size_t i = 0; i < byFrames.particles().size(); ++i) {
    ExpectNear(byFrames.particles()[i].position, bySimulate.particles()[i].position);
  }
}

TEST_F(ParticleSystemTest, ALongSimulateOfAShortLoopEndsWithTheParticlesOfItsLastSeconds) {
  ParticleSystem& system = MakeSystem();
  system.main.duration = 0.05f;
  system.main.startLifetime = 1;
  system.main.startSpeed = 1;
  system.emission.rateOverTime = 10;
  // This spans 200 million loops of 0.05 s, too many to replay one by one in a test. Only
  // particles born in the last second can still be alive at the end.
  system.Simulate(1e7f);
  // Ten are born in each second; whether the one at the very edge of its lifetime still counts is
  // left open.
  EXPECT_GE(system.particleCount(), 9);
  EXPECT_LE(system.particleCount(), 10);
  for (const Particle& particle : system.particles()) {
    EXPECT_NEAR(particle.position.z, 1.0f - particle.remainingLifetime, kTolerance) << "moved for its whole age";
  }
}

TEST_F(ParticleSystemTest, ANonLoopingSystemStopsOnItsOwnOnceItsLastParticleDies) {
  ParticleSystem& system = MakeSystem();
  system.main.duration = 1;
  system.main.loop = false;
  system.main.startLifetime = 0.5f;
  system.emission.rateOverTime = 10;
  // Emission ends at 1 s. With a lifetime of 0.5 s, the particles alive at 1.15 s are those born
  // at 0.7, 0.8, 0.9 and 1.0 s.
  engine_.RunFor(1.15, kFrame);
  // The system plays on while particles remain, though it no longer emits and its clock rests at
  // the duration.
  EXPECT_TRUE(system.isPlaying());
  EXPECT_FALSE(system.isEmitting());
  EXPECT_EQ(system.time(), 1.0f);
  EXPECT_EQ(system.particleCount(), 4) << "the particles of the last half second";

  // The last particle, born at 1.0 s, dies at 1.5 s, and this run ends at 1.65 s.
  engine_.RunFor(0.5, kFrame);
  EXPECT_EQ(system.particleCount(), 0);
  EXPECT_TRUE(system.isStopped());
  EXPECT_FALSE(system.IsAlive());
}

TEST_F(ParticleSystemTest, ChildSystemsFollowTheirParentWhenAskedTo) {
  ParticleSystem& parent = MakeSystem("Fx");
  // The plain object in between shows that the search for child systems goes on through objects
  // that have none.
  auto holder = GameObject::Create("Holder", &parent.gameObject());  // not a system itself
  ParticleSystem& child = MakeSystem("Spark", holder.get());
  ParticleSystem& grandchild = MakeSystem("Smoke", &child.gameObject());
  for (ParticleSystem* system : {&parent, &child, &grandchild}) {
    system->main.playOnAwake = false;
    system->emission.rateOverTime = 10;
  }
  // Gives the systems frames in which they could start by themselves.
  engine_.RunFrames(2);
  EXPECT_TRUE(child.isStopped()) << "playOnAwake off keeps a system stopped";

  parent.Play();
  EXPECT_TRUE(child.isPlaying());
  EXPECT_TRUE(grandchild.isPlaying());

  parent.Stop(false);
  EXPECT_TRUE(parent.isStopped());
  EXPECT_TRUE(child.isPlaying()) << "a stop without children reached a child";

  // Children are included by default. The parent was stopped and the others were playing, yet all
  // three restart and end at 10 * 0.5 = 5 particles.
  parent.Simulate(0.5f);
  for (ParticleSystem* system : {&parent, &child, &grandchild}) {
    EXPECT_TRUE(system->isPaused());
    EXPECT_EQ(system->particleCount(), 5);
  }

  // Clearing drops the particles but leaves the system paused, so it takes the Stop below to end
  // its life.
  parent.Clear(false);
  EXPECT_TRUE(parent.IsAlive(false)) << "paused mid-run, it emits again once resumed";
  parent.Stop(false);
  EXPECT_FALSE(parent.IsAlive(false));
  EXPECT_TRUE(parent.IsAlive(true)) << "its children still hold particles";

  // This time the calls reach the children too, whose particles kept the tree alive.
  parent.Clear();
  parent.Stop();
  EXPECT_FALSE(parent.IsAlive(true));
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEveryWayOfEmitting) {
  ParticleSystem& system = MakeSystem();
  system.main.maxParticles = 20;
  system.main.startLifetime = 0.95f;
  system.emission.bursts = {{0, 50}};
  system.emission.rateOverTime = 10;
  // The burst asks for 50 and gets 20, and the rate then finds no room.
  engine_.RunFor(0.5, kFrame);
  EXPECT_EQ(system.particleCount(), 20);
  // Particles asked for directly are held to the same cap.
  system.Emit(5);
  EXPECT_EQ(system.particleCount(), 20);

  // The burst dies at 0.95 s; the rate then fills the room again at 1.0, 1.1 and 1.2 s.
  engine_.RunFor(0.75, kFrame);
  // What the rate could not emit while the system was full is dropped, not owed; otherwise more
  // than 3 would appear once the burst dies.
  EXPECT_EQ(system.particleCount(), 3);
}

TEST_F(ParticleSystemTest, ContentOutOfRangeEmitsWithinBoundsAndKeepsTheClockMoving) {
  // Every ordered comparison with a NaN is false, so it can slip through a plain range check; it
  // gets cases of its own.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    float duration;
    float rate;
    int expected;
  };
  const Case cases[] = {
      {"a negative rate", 5, -10, 0},
      {"a rate that is not a number", 5, nan, 0},
      {"a rate of billions", 5, 1e9f, 1000},  // the cap holds
      {"a zero duration", 0, 10, 10},         // the shortest loop runs instead
      {"a negative duration", -1, 10, 10},
      {"a duration that is not a number", nan, 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParticleSystem& system = MakeSystem();
    system.main.duration = c.duration;
    system.emission.rateOverTime = c.rate;
    // With the duration out of range, the rate must still give its normal 10 particles in 1 s,
    // however often the replaced loop wraps.
    engine_.RunFor(1.0, kFrame);
    EXPECT_EQ(system.particleCount(), c.expected);
    EXPECT_TRUE(system.isEmitting());
    EXPECT_TRUE(std::isfinite(system.time()));
    GameObject::DestroyImmediate(&system.gameObject());
  }
}

TEST_F(ParticleSystemTest, TurningTheObjectOffDropsParticlesAndOnReplaysIt) {
  ParticleSystem& system = MakeSystem();
  system.emission.rateOverTime = 10;
  engine_.RunFor(0.5, kFrame);
  ASSERT_EQ(system.particleCount(), 5);

  // Turning the object off stops and clears the system, so the count below starts again from
  // nothing.
  system.gameObject().SetActive(false);
  EXPECT_TRUE(system.isStopped());
  EXPECT_EQ(system.particleCount(), 0);

  system.gameObject().SetActive(true);
  EXPECT_TRUE(system.isPlaying());
  engine_.RunFor(0.2, kFrame);
  // 10 * 0.2 = 2 from the new run alone; particles or clock time kept from before would show here.
  EXPECT_EQ(system.particleCount(), 2);
  EXPECT_NEAR(system.time(), 0.2f, kTolerance);
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimParticlesWithinTheirBounds) {
  ParticleSystem& system = MakeSystem();
  system.main.startSpeed = 2;
  system.shape.radius = 0.5f;
  system.shape.enabled = true;

  system.shape.shapeType = ParticleSystemShapeType::Cone;
  system.shape.angle = 30;
  // No frame runs after this call, so positions and velocities are read as they were at birth.
  system.Emit(200);
  // The cosine falls as the angle grows, so a heading within 30 degrees of +z has a z of at least
  // cos 30, about 0.866.
  const float lowestCos = std::cos(glm::radians(30.0f));
  for (const Particle& particle : system.particles()) {
    // A cone's particles start on a flat disc of the shape's radius.
    EXPECT_EQ(particle.position.z, 0.0f);
    EXPECT_LE(glm::length(particle.position), 0.5f + kTolerance);
    EXPECT_NEAR(glm::length(particle.velocity), 2.0f, kTolerance);
    EXPECT_GE(glm::normalize(particle.velocity).z, lowestCos - kTolerance);
  }

  // The cone's particles would fail the sphere's checks below, so they go first.
  system.Clear();
  system.shape.shapeType = ParticleSystemShapeType::Sphere;
  system.Emit(200);
  int headingBack = 0;
  for (const Particle& particle : system.particles()) {
    EXPECT_LE(glm::length(particle.position), 0.5f + kTolerance);
    EXPECT_NEAR(glm::length(particle.velocity), 2.0f, kTolerance);
    // A particle at the very centre has no direction to normalise, so it is left out.
    if (glm::length(particle.position) > kTolerance) {
      ExpectNear(glm::normalize(particle.velocity), glm::normalize(particle.position));
    }
    if (particle.velocity.z < 0) ++headingBack;
  }
  // Headings all round send about half of the 200 particles towards -z; a half sphere facing
  // forward would send none.
  EXPECT_GT(headingBack, 0) << "a sphere emits all round";
}

}  // namespace
}  // namespace ashen::render
