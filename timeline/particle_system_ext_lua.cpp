// The Lua surface of ParticleSystemExt: every particle system below the object at once.
#include "timeline/particle_system_ext.h"

#include "platform/lua/class_binding.h"

namespace ashen {

// The pointer parameter has no name and is not read: its type alone selects this overload.
const lua::ClassInfo& LuaClassOf(const ParticleSystemExt*) {
  using PSE = ParticleSystemExt;
  // Lua reaches a method by the string in its row, so renaming the C++ method alone leaves scripts
  // working.
  static constexpr lua::Member kMembers[] = {
      lua::Method<&PSE::Play>("Play"),
      lua::Method<&PSE::Pause>("Pause"),
      lua::Method<&PSE::Stop>("Stop"),
      lua::Method<&PSE::Clear>("Clear"),
      lua::Method<&PSE::SetParticleSimulationLocal>("SetParticleSimulationLocal"),
      lua::Method<&PSE::SetParticleSimulationWorld>("SetParticleSimulationWorld"),
      lua::Method<&PSE::SetParticleSimulationCustom>("SetParticleSimulationCustom"),
      lua::Method<&PSE::IsAllParticlesAlive>("IsAllParticlesAlive"),
  };
  // Static, because the function returns a reference to it.
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<PSE, engine::Component>("ParticleSystemExt", kMembers);
  return kClass;
}

}  // namespace ashen
