/*
 * Applies one call to all particle systems found under an object. The stored list holds weak
 * references gathered by a walk of the object tree; the public calls go through systems(), which
 * filters that list down to live pointers for the one call.
 */
#include "timeline/particle_system_ext.h"

#include "platform/engine/game_object.h"

namespace ashen {
namespace {

// Walks depth first, the object's own components before its children, so the list keeps hierarchy
// order.
void collectFrom(engine::GameObject& object, std::vector<std::weak_ptr<render::ParticleSystem>>& found) {
  for (const auto& component : object.components()) {
    if (auto* system = dynamic_cast<render::ParticleSystem*>(component.get()); system && !system->isDestroyed()) {
      found.push_back(system->weak<render::ParticleSystem>());
    }
  }
  for (const auto& child : object.children()) collectFrom(*child, found);
}

}  // namespace

void ParticleSystemExt::collect() {
  systems_.clear();
  collectFrom(gameObject(), systems_);
}

std::vector<render::ParticleSystem*> ParticleSystemExt::systems() {
  // Only an empty stored list starts a new walk. Dead entries are skipped below but stay stored,
  // so a system added after a walk that found some is not picked up.
  if (systems_.empty()) collect();
  std::vector<render::ParticleSystem*> live;
  for (const auto& weakSystem : systems_) {
    if (auto* system = weakSystem.lock().get(); system != nullptr && !system->isDestroyed()) live.push_back(system);
  }
  return live;
}

void ParticleSystemExt::Play() {
  for (auto* system : systems()) system->Play(true);
}
void ParticleSystemExt::Pause() {
  for (auto* system : systems()) system->Pause();
}
void ParticleSystemExt::Stop() {
  for (auto* system : systems()) system->Stop();
}
void ParticleSystemExt::Clear() {
  for (auto* system : systems()) system->Clear();
}

void ParticleSystemExt::setSimulationSpace(render::ParticleSystemSimulationSpace space) {
  for (auto* system : systems()) system->main.simulationSpace = space;
}
void ParticleSystemExt::SetParticleSimulationLocal() { setSimulationSpace(render::ParticleSystemSimulationSpace::Local); }
void ParticleSystemExt::SetParticleSimulationWorld() { setSimulationSpace(render::ParticleSystemSimulationSpace::World); }
void ParticleSystemExt::SetParticleSimulationCustom() { setSimulationSpace(render::ParticleSystemSimulationSpace::Custom); }

// With no live system the loop does not run and the answer is false.
bool ParticleSystemExt::IsAllParticlesAlive() {
  for (auto* system : systems()) {
    if (system->IsAlive(false)) return true;
  }
  return false;
}

}  // namespace ashen
