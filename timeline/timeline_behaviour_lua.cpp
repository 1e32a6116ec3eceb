// The Lua surface of TimelineBehaviour: directors by name, played with an end callback, paused,
// resumed, stopped, run to their end; the named anchors and the directors as tables.
#include "timeline/timeline_behaviour.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/lua_function.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const TimelineBehaviour*) {
  using TB = TimelineBehaviour;
  static constexpr lua::Member kMembers[] = {
      lua::Method<&TB::GetPlayableDirector>("GetPlayableDirector"),
      lua::Method<&TB::IsContainPlayableDirector>("IsContainPlayableDirector"),
      lua::Method<&TB::Play>("Play"),
      lua::Method<&TB::PlayAndEndCall>("PlayAndEndCall"),
      lua::Method<&TB::Pause>("Pause"),
      lua::Method<&TB::Resume>("Resume"),
      lua::Method<&TB::Stop>("Stop"),
      lua::Method<&TB::StopAll>("StopAll"),
      lua::Method<&TB::GetPlayingDirector>("GetPlayingDirector"),
      lua::Method<&TB::PlayToEnd>("PlayToEnd"),
      lua::Method<lua::Pick<void()>(&TB::AddPlayableDirector),
                  lua::Pick<void(timeline::PlayableDirector*)>(&TB::AddPlayableDirector)>("AddPlayableDirector"),
      lua::Property<&TB::TransformDictionaryItems>("TransformDictionary"),
      lua::Property<&TB::PlayableDictionaryItems, &TB::SetPlayableDictionaryItems>("PlayableDictionary"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<TB, engine::Component>("TimelineBehaviour", kMembers);
  return kClass;
}

}  // namespace ashen
