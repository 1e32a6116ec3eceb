// Client.TimelineExtensions: bindings by stream name and the graph states of a director, and the
// end watch (WaitDone) on the main component.
#include "timeline/timeline_extensions.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/lua_function.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const TimelineExtensions*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&TimelineExtensions::SetGenericBinding>("SetGenericBinding"),
      lua::Function<&TimelineExtensions::GetGenericBinding>("GetGenericBinding"),
      lua::Function<&TimelineExtensions::IsPlaying>("IsPlaying"),
      lua::Function<&TimelineExtensions::IsDone>("IsDone"),
      lua::Function<&TimelineExtensions::WaitDone>("WaitDone"),
  };
  static constexpr lua::ClassInfo kClass{"TimelineExtensions", kMembers};
  return kClass;
}

}  // namespace ashen
