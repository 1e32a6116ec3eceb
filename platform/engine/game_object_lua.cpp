// The Lua surface of scene objects: what the framework's Lua-driven components hand to scripts,
// and what the game's scripts build scenes with: new objects, their transforms, and components
// added by class name.
#include "platform/engine/game_object.h"

#include <stdexcept>
#include <string>

#include "platform/engine/component_factory.h"
#include "platform/engine/engine.h"
#include "platform/lua/class_binding.h"

namespace ashen::engine {
namespace {

// A component added by name goes to Lua as its own class, not as a bare Component.
struct AddedComponent {
  Component* component;
  const ComponentType* type;
};

}  // namespace
}  // namespace ashen::engine

template <>
struct ashen::lua::Stack<ashen::engine::AddedComponent> {
  static void Push(lua_State* state, const ashen::engine::AddedComponent& added) {
    PushObject(state, added.type->asClass(*added.component), added.type->luaClass(),
               added.component->weak_from_this(), nullptr);
  }
};

namespace ashen::engine {
namespace {

GameObject* FindObject(const std::string& nameOrPath) { return GameObject::Find(nameOrPath); }
void DestroyObject(GameObject& object) { GameObject::Destroy(&object); }

// The scene owns the object; Lua only watches it.
GameObject* CreateObject(const std::string& name, GameObject* parent) {
  return GameObject::Create(name, parent).get();
}

Transform& TransformOf(GameObject& object) { return object.transform(); }

AddedComponent AddNamedComponent(GameObject& object, const std::string& typeName) {
  const ComponentType* type = ComponentFactory::Of(Engine::Current()).Find(typeName);
  if (type == nullptr) {
    throw std::invalid_argument("AddComponent: no component class is registered as \"" + typeName + "\"");
  }
  return {object.AddComponent(*type), type};
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const GameObject*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&FindObject>("Find"),
      lua::Function<&DestroyObject>("Destroy"),
      lua::Function<&CreateObject>("Create"),
      lua::Property<&GameObject::name>("name"),
      lua::Property<&GameObject::activeSelf>("activeSelf"),
      lua::Property<&TransformOf>("transform"),
      lua::Method<&GameObject::SetActive>("SetActive"),
      lua::Method<&AddNamedComponent>("AddComponent"),
  };
  static constexpr lua::ClassInfo kClass{"GameObject", kMembers};
  return kClass;
}

}  // namespace ashen::engine
