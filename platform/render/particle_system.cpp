// Particle systems: the clock, emission, motion and the play states of one system and its children.
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace ashen::render {
namespace {

constexpr float kGravity = 9.81f;
// A clock that wraps at zero would never move on; the shortest loop a system runs is this.
constexpr double kMinDuration = 0.05;
// Sums of frame times land a hair either side of whole particles (ten thirtieths of a second
// at 3 particles a second); this much slack keeps the count a person expects.
constexpr double kEmissionSlack = 1e-9;
// More particles owed in one step than this is content gone wrong (a rate of millions, a step
// of hours); the excess is dropped, as the particle cap would drop it.
constexpr double kMaxOwedPerStep = 1e6;

void move(Particle& particle, const glm::vec3& gravity, float seconds) {
  particle.position += particle.velocity * seconds + 0.5f * gravity * seconds * seconds;
  particle.velocity += gravity * seconds;
  particle.remainingLifetime -= seconds;
}

float draw(engine::RandomSource& random, const ParticleValueRange& range) { return random.Range(range.min, range.max); }

void collectChildSystems(const engine::GameObject& object, std::vector<ParticleSystem*>& systems) {
  for (const auto& child : object.children()) {
    for (const auto& component : child->components()) {
      if (auto* system = dynamic_cast<ParticleSystem*>(component.get()); system != nullptr && !system->isDestroyed()) {
        systems.push_back(system);
      }
    }
    collectChildSystems(*child, systems);
  }
}

}  // namespace

ParticleSystem::ParticleSystem()
    : randomSeed(static_cast<std::uint32_t>(
          engine::Engine::Current().random().Range(0, std::numeric_limits<int>::max()))) {}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* system : selfAndChildren(withChildren)) system->playSelf();
}

void ParticleSystem::Pause(bool withChildren) {
  for (ParticleSystem* system : selfAndChildren(withChildren)) {
    system->stateChosen_ = true;
    if (system->state_ == State::Playing) system->state_ = State::Paused;
  }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  for (ParticleSystem* system : selfAndChildren(withChildren)) system->stopSelf(behavior);
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* system : selfAndChildren(withChildren)) system->particles_.clear();
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  for (ParticleSystem* system : selfAndChildren(withChildren)) {
    if (restart) {
      system->particles_.clear();
      system->restartSelf();
    }
    system->state_ = State::Playing;
    system->advance(static_cast<double>(t) * static_cast<double>(system->main.simulationSpeed));
    system->state_ = State::Paused;
    system->stateChosen_ = true;
  }
}

void ParticleSystem::Emit(int count) { emitAged(count, 0); }

bool ParticleSystem::isEmitting() const { return state_ == State::Playing && !finished_; }

bool ParticleSystem::IsAlive(bool withChildren) const {
  const auto alive = [](const ParticleSystem* system) {
    return (system->state_ != State::Stopped && !system->finished_) || !system->particles_.empty();
  };
  const std::vector<ParticleSystem*> systems = selfAndChildren(withChildren);
  return std::any_of(systems.begin(), systems.end(), alive);
}

glm::mat4 ParticleSystem::particleToWorld() const {
  return simulatesInWorld() ? glm::mat4(1.0f) : transform().localToWorldMatrix();
}

void ParticleSystem::Start() {
  started_ = true;
  if (main.playOnAwake && !stateChosen_) playSelf();
}

// Turning the object off drops its particles; turning it back on replays it, as a fresh run.
void ParticleSystem::OnEnable() {
  if (started_ && main.playOnAwake) playSelf();
}

void ParticleSystem::OnDisable() { stopSelf(ParticleSystemStopBehavior::StopEmittingAndClear); }

void ParticleSystem::Update() {
  const double seconds = engine::Engine::Current().time().deltaTime() * static_cast<double>(main.simulationSpeed);
  switch (state_) {
    case State::Playing: advance(seconds); break;
    case State::Stopped: ageParticles(seconds); break;
    case State::Paused: break;
  }
}

std::vector<ParticleSystem*> ParticleSystem::selfAndChildren(bool withChildren) const {
  std::vector<ParticleSystem*> systems{const_cast<ParticleSystem*>(this)};
  if (withChildren) collectChildSystems(gameObject(), systems);
  return systems;
}

void ParticleSystem::playSelf() {
  stateChosen_ = true;
  if (state_ == State::Stopped) restartSelf();
  state_ = State::Playing;
}

void ParticleSystem::stopSelf(ParticleSystemStopBehavior behavior) {
  stateChosen_ = true;
  state_ = State::Stopped;
  time_ = 0;
  if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
}

// The clock and the numbers start again; particles of the last run live on.
void ParticleSystem::restartSelf() {
  time_ = 0;
  emissionCarry_ = 0;
  finished_ = false;
  random_.InitState(randomSeed);
}

void ParticleSystem::advance(double seconds) {
  if (seconds <= 0) return;
  ageParticles(seconds);
  const auto asked = static_cast<double>(main.duration);
  const double duration = asked > kMinDuration ? asked : kMinDuration;  // NaN too
  double left = seconds - loopsToSkip(seconds, duration) * duration;
  while (left > 0 && !finished_) {
    const double toLoopEnd = duration - time_;
    const double span = std::min(left, toLoopEnd);
    left -= span;
    emitOverSpan(time_, time_ + span, left);
    if (span < toLoopEnd) {
      time_ += span;
      break;
    }
    if (main.loop) {
      time_ = 0;
    } else {
      time_ = duration;
      finished_ = true;
    }
  }
  if (finished_ && particles_.empty()) state_ = State::Stopped;
}

// Whatever a loop emits longer ago than the longest lifetime is dead by the end of the step, so
// whole loops before that are left out: a long Simulate costs no more than the last of it.
double ParticleSystem::loopsToSkip(double seconds, double duration) const {
  if (!main.loop) return 0;
  const double longestLifetime = std::max(main.startLifetime.min, main.startLifetime.max);
  const double needed = duration + longestLifetime;
  return seconds > needed ? std::floor((seconds - needed) / duration) : 0;
}

void ParticleSystem::ageParticles(double seconds) {
  const glm::vec3 gravity = gravityInSimulationSpace();
  for (Particle& particle : particles_) move(particle, gravity, static_cast<float>(seconds));
  std::erase_if(particles_, [](const Particle& particle) { return particle.remainingLifetime <= 0; });
}

void ParticleSystem::emitOverSpan(double from, double to, double ageAtSpanEnd) {
  if (!emission.enabled) return;
  const std::vector<ParticleBurst> bursts = burstsWithin(from, to);
  auto nextBurst = bursts.begin();
  const auto emitBurstsUntil = [&](double moment) {
    for (; nextBurst != bursts.end() && static_cast<double>(nextBurst->time) <= moment; ++nextBurst) {
      emitAged(nextBurst->count, to - static_cast<double>(nextBurst->time) + ageAtSpanEnd);
    }
  };
  // Rate and bursts in the order of their moments, so that a long step draws the numbers that
  // frames would.
  const double rate = emission.rateOverTime;
  const double carry = emissionCarry_;
  const int due = takeRateParticles(to - from);
  // Room only shrinks within a step (its deaths came first), so a full system takes no more.
  for (int i = 1; i <= due && particleCount() < main.maxParticles; ++i) {
    const double bornAt = std::min(to, from + (i - carry) / rate);
    emitBurstsUntil(bornAt);
    emitAged(1, to - bornAt + ageAtSpanEnd);
  }
  emitBurstsUntil(to);
}

std::vector<ParticleBurst> ParticleSystem::burstsWithin(double from, double to) const {
  std::vector<ParticleBurst> due;
  for (const ParticleBurst& burst : emission.bursts) {
    const auto at = static_cast<double>(burst.time);
    if (at >= from && at < to) due.push_back(burst);
  }
  std::stable_sort(due.begin(), due.end(), [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
  return due;
}

int ParticleSystem::takeRateParticles(double seconds) {
  const double rate = emission.rateOverTime;
  if (!(rate > 0)) return 0;  // NaN too
  const double owed = std::min(emissionCarry_ + rate * seconds, kMaxOwedPerStep);
  const int due = static_cast<int>(std::floor(owed + kEmissionSlack));
  emissionCarry_ = std::max(0.0, owed - due);
  return due;
}

void ParticleSystem::emitAged(int count, double age) {
  const int room = std::max(0, main.maxParticles - particleCount());
  const glm::vec3 gravity = gravityInSimulationSpace();
  for (int i = 0; i < std::min(count, room); ++i) {
    Particle particle = spawn();
    if (static_cast<double>(particle.remainingLifetime) <= age) continue;
    move(particle, gravity, static_cast<float>(age));
    particles_.push_back(particle);
  }
}

Particle ParticleSystem::spawn() {
  Particle particle;
  particle.startLifetime = draw(random_, main.startLifetime);
  particle.remainingLifetime = particle.startLifetime;
  const float speed = draw(random_, main.startSpeed);
  particle.size = draw(random_, main.startSize);
  particle.rotation = draw(random_, main.startRotation);
  particle.color = main.startColor;
  placeOnShape(particle, speed);
  moveToSimulationSpace(particle);
  return particle;
}

void ParticleSystem::placeOnShape(Particle& particle, float speed) {
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  if (shape.enabled) {
    const bool cone = shape.shapeType == ParticleSystemShapeType::Cone;
    const float lowestCos = cone ? std::cos(glm::radians(std::clamp(shape.angle, 0.0f, 90.0f))) : -1.0f;
    const float cosTheta = random_.Range(lowestCos, 1.0f);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = random_.Range(0.0f, glm::two_pi<float>());
    direction = {sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
    if (cone) {
      const float distance = shape.radius * std::sqrt(random_.Range(0.0f, 1.0f));
      const float around = random_.Range(0.0f, glm::two_pi<float>());
      particle.position = {distance * std::cos(around), distance * std::sin(around), 0.0f};
    } else {
      particle.position = direction * shape.radius * std::cbrt(random_.Range(0.0f, 1.0f));
    }
  }
  particle.velocity = direction * speed;
}

// World-space particles start where the object is now and stay behind when it moves on.
void ParticleSystem::moveToSimulationSpace(Particle& particle) const {
  if (!simulatesInWorld()) return;
  const glm::mat4 toWorld = transform().localToWorldMatrix();
  particle.position = glm::vec3(toWorld * glm::vec4(particle.position, 1.0f));
  const glm::vec3 heading = glm::mat3(toWorld) * particle.velocity;
  const float length = glm::length(heading);
  if (length > 0) particle.velocity = heading * (glm::length(particle.velocity) / length);
}

// Gravity pulls down the world's y axis; local particles are drawn through the object's
// matrix, so they get the pull that matrix turns into straight down.
glm::vec3 ParticleSystem::gravityInSimulationSpace() const {
  const glm::vec3 worldPull{0.0f, -kGravity * main.gravityModifier, 0.0f};
  if (simulatesInWorld() || main.gravityModifier == 0) return worldPull;
  const glm::mat3 toWorld{transform().localToWorldMatrix()};
  if (glm::determinant(toWorld) == 0) return glm::vec3(0.0f);
  return glm::inverse(toWorld) * worldPull;
}

}  // namespace ashen::render
