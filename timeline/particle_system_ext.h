// ParticleSystemExt: plays, pauses, stops and clears every particle system on its object and
// below it at once, and switches their simulation space.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"
#include "platform/render/particle_system.h"

namespace ashen {

class ParticleSystemExt : public engine::Component {
 public:
  void Play();
  void Pause();
  void Stop();
  void Clear();
  void SetParticleSimulationLocal();
  void SetParticleSimulationWorld();
  void SetParticleSimulationCustom();
  // True as soon as one system is alive by itself (its children not counted).
  bool IsAllParticlesAlive();

 protected:
  void Awake() override { collect(); }

 private:
  void collect();
  // The live systems; the list is collected again when found empty.
  std::vector<render::ParticleSystem*> systems();
  void setSimulationSpace(render::ParticleSystemSimulationSpace space);

  std::vector<std::weak_ptr<render::ParticleSystem>> systems_;
};

const lua::ClassInfo& LuaClassOf(const ParticleSystemExt*);

}  // namespace ashen
