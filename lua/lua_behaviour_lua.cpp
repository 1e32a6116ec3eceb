// The Lua surface of LuaBehaviour: its operations, its module path and its scene object.
//
// BehaviourList reaches Lua as a dictionary object with the operations scripts use on one,
// keyed by scene object: LuaBehaviour.BehaviourList:Add(object, behaviour), :Remove(object),
// :ContainsKey(object), :TryGetValue(object) (found, behaviour) and .Count. Every value of
// LuaBehaviour.BehaviourList is a view of the one list.
#include "lua/lua_behaviour.h"

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

engine::GameObject& GameObjectOf(const LuaBehaviour& behaviour) { return behaviour.gameObject(); }

struct BehaviourListView {};

BehaviourListView BehaviourList() { return {}; }

void Add(const BehaviourListView&, const engine::GameObject& object, LuaBehaviour& behaviour) {
  LuaBehaviour::ListBehaviour(object, behaviour);
}
bool Remove(const BehaviourListView&, const engine::GameObject& object) { return LuaBehaviour::UnlistBehaviour(object); }
bool ContainsKey(const BehaviourListView&, const engine::GameObject& object) {
  return LuaBehaviour::ListedBehaviour(object) != nullptr;
}
bool TryGetValue(const BehaviourListView&, const engine::GameObject& object, LuaBehaviour*& behaviour) {
  behaviour = LuaBehaviour::ListedBehaviour(object);
  return behaviour != nullptr;
}
std::int32_t Count(const BehaviourListView&) { return LuaBehaviour::ListedBehaviourCount(); }

const lua::ClassInfo& LuaClassOf(const BehaviourListView*) {
  static constexpr lua::Member kMembers[] = {
      lua::Method<&Add>("Add"),
      lua::Method<&Remove>("Remove"),
      lua::Method<&ContainsKey>("ContainsKey"),
      lua::Method<&TryGetValue>("TryGetValue"),
      lua::Property<&Count>("Count"),
  };
  static constexpr lua::ClassInfo kClass{"LuaBehaviourList", kMembers};
  return kClass;
}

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
      lua::StaticProperty<&BehaviourList>("BehaviourList"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<LuaBehaviour, engine::Component>("LuaBehaviour", kMembers);
  return kClass;
}

}  // namespace ashen
