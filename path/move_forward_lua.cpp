// Client.moveForward: the wanderer's tuning and working state, as scripts see them.
#include "path/move_forward.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen {

// Scripts know the class as moveForward, with a small first letter, unlike the C++ type.
const lua::ClassInfo& LuaClassOf(const MoveForward*) {
  using M = MoveForward;
  // Some entries matter only at certain times. Start() alone reads changeDestinationTime and its
  // range, so later turns follow changeDestinationTimeRandom instead. Update() recomputes speed
  // and DirectionSmooth on every run, so they show the latest result, while beforeSpeed,
  // targetSpeed, Direction and DirectionNext are the inputs to the blends.
  static constexpr lua::Member kMembers[] = {
      lua::Property<&M::destinationCenter>("destinationCenter"),
      lua::Property<&M::destinationRange>("destinationRange"),
      lua::Property<&M::NoCirclingRange>("NoCirclingRange"),
      lua::Property<&M::changeDestinationTime>("changeDestinationTime"),
      lua::Property<&M::changeDestinationTimeRange>("changeDestinationTimeRange"),
      lua::Property<&M::circlingRate>("circlingRate"),
      lua::Property<&M::speedMin>("speedMin"),
      lua::Property<&M::speedMax>("speedMax"),
      lua::Property<&M::speedChangeTime>("speedChangeTime"),
      lua::Property<&M::speedKeepTime>("speedKeepTime"),
      lua::Property<&M::Direction>("Direction"),
      lua::Property<&M::DirectionNext>("DirectionNext"),
      lua::Property<&M::DirectionSmooth>("DirectionSmooth"),
      lua::Property<&M::changeDestinationTimeRandom>("changeDestinationTimeRandom"),
      lua::Property<&M::changeDestinationTimePass>("changeDestinationTimePass"),
      lua::Property<&M::speed>("speed"),
      lua::Property<&M::beforeSpeed>("beforeSpeed"),
      lua::Property<&M::targetSpeed>("targetSpeed"),
      lua::Property<&M::changeSpeedTimePass>("changeSpeedTimePass"),
  };
  // Built through DerivedClass because MoveForward is an engine::Component.
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<MoveForward, engine::Component>("moveForward", kMembers);
  return kClass;
}

}  // namespace ashen
