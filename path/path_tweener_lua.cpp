// Client.PathTweener: a running tween as scripts see it. A handle reads as destroyed once its
// tween has ended, so a script cannot reach the tween the pool later makes of the same object.
#include "path/path_tweener.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const PathTweener*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&PathTweener::UID>("UID"),
      lua::Property<&PathTweener::Target>("Target"),
      lua::Property<&PathTweener::IsLoop>("IsLoop"),
      lua::Property<&PathTweener::UpdateForward>("UpdateForward"),
      lua::Property<&PathTweener::Path>("Path"),
      lua::Property<&PathTweener::Duration>("Duration"),
      lua::Property<&PathTweener::IsPause, &PathTweener::SetIsPause>("IsPause"),
  };
  static constexpr lua::ClassInfo kClass{"PathTweener", kMembers};
  return kClass;
}

}  // namespace ashen
