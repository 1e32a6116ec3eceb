// Component classes made by name: each subsystem lists the components that scripts and prefabs
// may add (their Lua class names), the client registers the lists with the engine, and
// GameObject:AddComponent("Name") and prefab components are built through them.
#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"

namespace ashen::engine {

class Engine;

// One component class: its Lua class (whose name is the name it is made by), how to make one,
// and the component as a pointer to that class, so that Lua sees its own members.
struct ComponentType {
  const lua::ClassInfo& (*luaClass)();
  std::shared_ptr<Component> (*make)();
  void* (*asClass)(Component& component);

  std::string_view name() const { return luaClass().name; }
};

using ComponentTypeList = std::span<const ComponentType>;

template <typename T>
constexpr ComponentType ComponentTypeOf() {
  return {
      []() -> const lua::ClassInfo& { return LuaClassOf(static_cast<const T*>(nullptr)); },
      []() -> std::shared_ptr<Component> { return std::make_shared<T>(); },
      [](Component& component) -> void* { return static_cast<T*>(&component); },
  };
}

class ComponentFactory {
 public:
  explicit ComponentFactory(Engine&) {}

  // The factory of `engine`, made on first use.
  static ComponentFactory& Of(Engine& engine);

  // Adds the classes of `types`. A class registered already is skipped (the client registers
  // its lists again when a restart rebuilds the game scene); another class under a name taken
  // is a std::logic_error, since one of the two could never be made.
  void Register(ComponentTypeList types);

  // The class registered under `name`, or null.
  const ComponentType* Find(std::string_view name) const;

 private:
  std::vector<ComponentType> types_;
};

}  // namespace ashen::engine
