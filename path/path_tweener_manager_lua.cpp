// Client.PathTweenerManager: Client.PathTweenerManager.Singleton:DoPointsTween(target, points,
// duration, isLoop, updateForward, onComplete, pathwayType) and the ways to stop a tween.
#include "path/path_tweener_manager.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"
#include "platform/lua/lua_function.h"

namespace ashen {

// Builds the table through which scripts reach PathTweenerManager: Singleton is bound as a static
// property, so a script reads it without a call and then invokes the tween methods on the result.
// AddPathTweener and the tweener list are not bound.
const lua::ClassInfo& LuaClassOf(const PathTweenerManager*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&PathTweenerManager::Singleton>("Singleton"),
      lua::Function<&PathTweenerManager::Init>("Init"),
      lua::Method<&PathTweenerManager::DoPathTween>("DoPathTween"),
      lua::Method<&PathTweenerManager::DoPointsTween>("DoPointsTween"),
      lua::Method<&PathTweenerManager::RemovePathTweener>("RemovePathTweener"),
      lua::Method<&PathTweenerManager::RemovePathTweenerByUID>("RemovePathTweenerByUID"),
      lua::Method<&PathTweenerManager::IsPathTweenerExist>("IsPathTweenerExist"),
      lua::Method<&PathTweenerManager::IsPathTweenerExistByUID>("IsPathTweenerExistByUID"),
  };
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<PathTweenerManager, engine::Component>("PathTweenerManager", kMembers);
  // Both tables are static, so the returned reference and the member list it was built from
  // outlive the call.
  return kClass;
}

}  // namespace ashen
