// The Lua surface of LuaBehaviour: its operations, its module path and its scene object.
#include "lua/lua_behaviour.h"

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

engine::GameObject& GameObjectOf(const LuaBehaviour& behaviour) { return behaviour.gameObject(); }

}  // namespace

const lua::ClassInfo& LuaClassOf(const LuaBehaviour*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&LuaBehaviour::Create>("Create"),
      lua::Function<&LuaBehaviour::AddLuaComponent>("AddLuaComponent"),
      lua::Function<&LuaBehaviour::GetBehaviour>("GetBehaviour"),
      lua::Function<&LuaBehaviour::DisposeBehaviour>("DisposeBehaviour"),
      lua::Function<&LuaBehaviour::DisposeLuaTable>("DisposeLuaTable"),
      lua::Function<&LuaBehaviour::AddToBehaviourList>("AddToBehaviourList"),
      lua::Method<&LuaBehaviour::GetLuaTable>("GetLuaTable"),
      lua::Property<&LuaBehaviour::LuaPath>("LuaPath"),
      lua::Property<&GameObjectOf>("gameObject"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<LuaBehaviour, engine::Component>("LuaBehaviour", kMembers);
  return kClass;
}

}  // namespace ashen
