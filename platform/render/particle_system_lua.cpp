// The Lua surface of particle systems: playback (each call reaches the systems below the object
// too unless withChildren is false) and what the system holds now.
#include "platform/render/particle_system.h"

#include <optional>

#include "platform/lua/class_binding.h"

namespace ashen::render {
namespace {

// Default arguments are not part of a function pointer's type, so binding the C++ methods directly
// would lose them. These wrappers take optionals instead and restore the defaults, here true for
// an empty one.
bool WithChildren(std::optional<bool> withChildren) { return withChildren.value_or(true); }

void Play(ParticleSystem& system, std::optional<bool> withChildren) { system.Play(WithChildren(withChildren)); }
void Pause(ParticleSystem& system, std::optional<bool> withChildren) { system.Pause(WithChildren(withChildren)); }
// An empty behavior becomes StopEmitting, which lets living particles finish. It is not the enum's
// zero: a script that passes 0 asks for StopEmittingAndClear.
void Stop(ParticleSystem& system, std::optional<bool> withChildren, std::optional<ParticleSystemStopBehavior> behavior) {
  system.Stop(WithChildren(withChildren), behavior.value_or(ParticleSystemStopBehavior::StopEmitting));
}
void Clear(ParticleSystem& system, std::optional<bool> withChildren) { system.Clear(WithChildren(withChildren)); }
// With restart left out, two calls of t = 0.5 both end 0.5 s into the run at simulationSpeed 1.
// Passing false the second time carries on to 1.0 s.
void Simulate(ParticleSystem& system, float t, std::optional<bool> withChildren, std::optional<bool> restart) {
  system.Simulate(t, WithChildren(withChildren), restart.value_or(true));
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const ParticleSystem*) {
  // Emit binds the method itself, having no default argument to restore. The pointer parameter is
  // never read: only its type selects this overload.
  static constexpr lua::Member kMembers[] = {
      lua::Method<&Play>("Play"),
      lua::Method<&Pause>("Pause"),
      lua::Method<&Stop>("Stop"),
      lua::Method<&Clear>("Clear"),
      lua::Method<&Simulate>("Simulate"),
      lua::Method<&ParticleSystem::Emit>("Emit"),
      lua::Property<&ParticleSystem::isPlaying>("isPlaying"),
      lua::Property<&ParticleSystem::isPaused>("isPaused"),
      lua::Property<&ParticleSystem::isStopped>("isStopped"),
      lua::Property<&ParticleSystem::particleCount>("particleCount"),
      lua::Property<&ParticleSystem::time>("time"),
  };
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<ParticleSystem, engine::Component>("ParticleSystem", kMembers);
  return kClass;
}

}  // namespace ashen::render
