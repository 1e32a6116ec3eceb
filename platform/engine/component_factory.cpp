/*
 * Holds one engine's component types in a list searched linearly by name, which Register also uses
 * to tell repeats from clashes.
 */
#include "platform/engine/component_factory.h"

#include <stdexcept>
#include <string>

#include "platform/engine/engine.h"

namespace ashen::engine {

ComponentFactory& ComponentFactory::Of(Engine& engine) { return engine.extension<ComponentFactory>(); }

void ComponentFactory::Register(ComponentTypeList types) {
  for (const ComponentType& type : types) {
    if (const ComponentType* held = Find(type.name()); held != nullptr) {
      // Classes are compared by the address of their ClassInfo, so LuaClassOf must return the same
      // object each time.
      if (&held->luaClass() == &type.luaClass()) continue;
      throw std::logic_error("two component classes registered as \"" + std::string(type.name()) + "\"");
    }
    types_.push_back(type);
  }
}

const ComponentType* ComponentFactory::Find(std::string_view name) const {
  for (const ComponentType& type : types_) {
    // Points into types_, so a later Register that adds a type may invalidate it.
    if (type.name() == name) return &type;
  }
  return nullptr;
}

}  // namespace ashen::engine
