/*
 * Gathers the class descriptions of the timeline subsystem into one list for Lua. A class missing
 * from this array is not part of the list.
 */
#include "timeline/timeline_lua_classes.h"

#include "platform/lua/stack.h"
#include "platform/timeline/playable_director.h"
#include "timeline/effect_adapter.h"
#include "timeline/particle_system_ext.h"
#include "timeline/time_line_manager.h"
#include "timeline/timeline_behaviour.h"
#include "timeline/timeline_extensions.h"

namespace ashen {

lua::ClassList TimelineLuaClasses() {
  // Entries are functions that return a ClassInfo, which is why PathEnumLuaValues can stand beside
  // the ClassOf instances. The array is static, so it outlives the call that returns it.
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<timeline::TimelineAsset>,
      &lua::ClassOf<timeline::PlayableDirector>,
      &lua::ClassOf<TimelineBehaviour>,
      &lua::ClassOf<TimelineExtensions>,
      &lua::ClassOf<TimeLineManager>,
      &PathEnumLuaValues,
      &lua::ClassOf<EffectAdapter>,
      &lua::ClassOf<ParticleSystemExt>,
  };
  return kClasses;
}

}  // namespace ashen
