// The Lua surface of scene objects: what the framework's Lua-driven components hand to scripts.
#include "platform/engine/game_object.h"

#include "platform/lua/class_binding.h"

namespace ashen::engine {
namespace {

GameObject* FindObject(const std::string& nameOrPath) { return GameObject::Find(nameOrPath); }
void DestroyObject(GameObject& object) { GameObject::Destroy(&object); }

}  // namespace

const lua::ClassInfo& LuaClassOf(const GameObject*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&FindObject>("Find"),
      lua::Function<&DestroyObject>("Destroy"),
      lua::Property<&GameObject::name>("name"),
      lua::Property<&GameObject::activeSelf>("activeSelf"),
      lua::Method<&GameObject::SetActive>("SetActive"),
  };
  static constexpr lua::ClassInfo kClass{"GameObject", kMembers};
  return kClass;
}

}  // namespace ashen::engine
