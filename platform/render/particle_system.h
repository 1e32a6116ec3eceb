// ParticleSystem: CPU particles on a scene object, stepped by the engine's frame time. The
// renderer draws its live particles as textured quads; nothing here touches the GPU.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/component.h"
#include "platform/engine/random.h"
#include "platform/lua/class_info.h"

namespace ashen::render {

// The values scripts set as numbers keep these numbers.
enum class ParticleSystemSimulationSpace { Local = 0, World = 1, Custom = 2 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemShapeType { Sphere = 0, Cone = 1 };

// A start value: a constant when min equals max, otherwise drawn uniformly between them for
// each particle.
struct ParticleValueRange {
  float min = 0;
  float max = 0;

  ParticleValueRange() = default;
  ParticleValueRange(float constant) : min(constant), max(constant) {}  // NOLINT: a constant is a range
  ParticleValueRange(float low, float high) : min(low), max(high) {}
};

struct ParticleSystemMainModule {
  float duration = 5;
  bool loop = true;
  ParticleValueRange startLifetime{5};
  ParticleValueRange startSpeed{5};
  ParticleValueRange startSize{1};
  ParticleValueRange startRotation{0};  // radians, about the axis the quad faces along
  glm::vec4 startColor{1.0f};
  // A multiple of the engine's gravity, 9.81 units/s^2 down the world's y axis.
  float gravityModifier = 0;
  float simulationSpeed = 1;
  int maxParticles = 1000;
  bool playOnAwake = true;
  // Custom has no space object of its own here, so it simulates as Local does.
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
};

struct ParticleBurst {
  float time = 0;  // on the system's clock, 0 to duration
  int count = 0;
};

struct ParticleSystemEmissionModule {
  bool enabled = true;
  float rateOverTime = 10;  // particles per second of the system's clock
  std::vector<ParticleBurst> bursts;
};

// Where particles start and where they head, in the system's local axes. A disabled shape is a
// point: every particle starts at the origin and heads along +z.
struct ParticleSystemShapeModule {
  bool enabled = true;
  ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
  // Sphere: start inside it, heading outwards. Cone: start on the disc of this radius in the
  // xy plane, heading within `angle` degrees of +z.
  float radius = 1;
  float angle = 25;
};

// What the renderer needs besides the particles: the material (and the texture it samples)
// resolved by name, and the draw order among transparent renderers.
struct ParticleSystemRendering {
  std::string materialName;
  std::string textureName;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
};

// One live particle. Position and velocity are in the system's simulation space (see
// ParticleSystem::particleToWorld).
struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  float size = 1;
  float rotation = 0;
  glm::vec4 color{1.0f};
  float startLifetime = 0;
  float remainingLifetime = 0;
};

class ParticleSystem : public engine::Component {
 public:
  ParticleSystem();

  ParticleSystemMainModule main;
  ParticleSystemEmissionModule emission;
  ParticleSystemShapeModule shape;
  ParticleSystemRendering rendering;
  // Each run from the start of the clock (a Play from stopped, a Simulate with restart) draws
  // the same numbers from this seed. A new system takes it from the engine's random source.
  std::uint32_t randomSeed;

  // withChildren reaches every particle system on the objects below this one as well.

  // Resumes a paused system; starts a stopped one from the start of its clock.
  void Play(bool withChildren = true);
  // Freezes a playing system, particles and clock; a stopped one stays stopped.
  void Pause(bool withChildren = true);
  // Ends emission. StopEmitting lets the particles live out their lifetimes.
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  // Advances `t` seconds of game time at once (scaled by simulationSpeed, as frames are), then
  // leaves the system paused. `restart` clears it and starts the clock and the seed again first.
  void Simulate(float t, bool withChildren = true, bool restart = true);
  // Emits `count` particles now, whether the system plays or not (the maxParticles cap holds).
  void Emit(int count);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isStopped() const { return state_ == State::Stopped; }
  bool isEmitting() const;
  // Playing or paused within its run, or still holding particles: a stopped system is alive
  // until its last particle dies.
  bool IsAlive(bool withChildren = true) const;

  int particleCount() const { return static_cast<int>(particles_.size()); }
  // The system's clock: seconds since the start of the current loop.
  float time() const { return static_cast<float>(time_); }
  std::span<const Particle> particles() const { return particles_; }
  // Identity in world space; the object's local-to-world matrix otherwise.
  glm::mat4 particleToWorld() const;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  enum class State { Stopped, Playing, Paused };

  // This system, then (withChildren) every system on the objects below it, depth first.
  std::vector<ParticleSystem*> selfAndChildren(bool withChildren) const;

  void playSelf();
  void stopSelf(ParticleSystemStopBehavior behavior);
  void restartSelf();
  // One step of `seconds` on the system's clock: ages the particles, then emits what the
  // emission module asks for in that span.
  void advance(double seconds);
  double loopsToSkip(double seconds, double duration) const;
  void ageParticles(double seconds);
  // Emission over [from, to) of one loop of the clock, a span that ends `ageAtSpanEnd` seconds
  // before the step does. Each particle is born at its own moment and aged by what is left of
  // the step, so one long step equals many short ones.
  void emitOverSpan(double from, double to, double ageAtSpanEnd);
  // The bursts whose moment falls in [from, to), in the order of their moments.
  std::vector<ParticleBurst> burstsWithin(double from, double to) const;
  // How many whole particles rateOverTime owes after `seconds` more; keeps the fraction.
  int takeRateParticles(double seconds);
  void emitAged(int count, double age);
  Particle spawn();
  void placeOnShape(Particle& particle, float speed);
  void moveToSimulationSpace(Particle& particle) const;
  glm::vec3 gravityInSimulationSpace() const;
  bool simulatesInWorld() const { return main.simulationSpace == ParticleSystemSimulationSpace::World; }

  State state_ = State::Stopped;
  // Set once a call or playOnAwake has chosen the state, so that Start leaves it alone.
  bool stateChosen_ = false;
  bool started_ = false;
  // Past the end of a loop that does not repeat: nothing more is emitted in this run.
  bool finished_ = false;
  double time_ = 0;
  // The fraction of a particle that rateOverTime has owed since the last one.
  double emissionCarry_ = 0;
  engine::RandomSource random_;
  std::vector<Particle> particles_;
};

// The Lua surface of ParticleSystem (particle_system_lua.cpp).
const lua::ClassInfo& LuaClassOf(const ParticleSystem*);

}  // namespace ashen::render
