// The Lua surface of directors (play, pause, resume, stop, evaluate, time, duration, wrap and
// update modes, graph states) and of timeline assets.
#include "platform/lua/class_binding.h"
#include "platform/timeline/playable_director.h"

namespace ashen::timeline {

// Scripts go through the same methods as C++ code, so writing time clamps it to the timeline, and
// assigning playableAsset stops the director and drops its bindings. The duration has a getter and
// no setter. The pointer parameter is never read; its type alone picks the overload.
const lua::ClassInfo& LuaClassOf(const PlayableDirector*) {
  static constexpr lua::Member kMembers[] = {
      lua::Method<&PlayableDirector::Play>("Play"),
      lua::Method<&PlayableDirector::Pause>("Pause"),
      lua::Method<&PlayableDirector::Resume>("Resume"),
      lua::Method<&PlayableDirector::Stop>("Stop"),
      lua::Method<&PlayableDirector::Evaluate>("Evaluate"),
      lua::Property<&PlayableDirector::time, &PlayableDirector::SetTime>("time"),
      lua::Property<&PlayableDirector::duration>("duration"),
      lua::Property<&PlayableDirector::extrapolationMode, &PlayableDirector::SetExtrapolationMode>("extrapolationMode"),
      lua::Property<&PlayableDirector::timeUpdateMode, &PlayableDirector::SetTimeUpdateMode>("timeUpdateMode"),
      lua::Property<&PlayableDirector::playableAsset, &PlayableDirector::SetPlayableAsset>("playableAsset"),
      lua::Method<&PlayableDirector::IsGraphValid>("IsGraphValid"),
      lua::Method<&PlayableDirector::IsGraphPlaying>("IsGraphPlaying"),
      lua::Method<&PlayableDirector::IsGraphDone>("IsGraphDone"),
  };
  // Static, like the member table, because the caller gets a reference that must stay valid after
  // the return.
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<PlayableDirector, engine::Component>("PlayableDirector", kMembers);
  return kClass;
}

// Scripts can read a timeline's length but are given no setter for it. Tracks and clips are not
// listed, so a member added to the C++ class stays out of this table until it is entered here.
const lua::ClassInfo& LuaClassOf(const TimelineAsset*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&TimelineAsset::duration>("duration"),
  };
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<TimelineAsset, bundle::BundleObject>("TimelineAsset", kMembers);
  return kClass;
}

}  // namespace ashen::timeline
