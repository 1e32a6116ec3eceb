// Client.LoopMapLayer: the three settings of a scrolling battle-scene layer.
#include "camera/loop_map_layer.h"

#include "platform/lua/class_binding.h"

namespace ashen {

// The argument serves only to pick the overload by type. The properties bind the component's
// fields themselves, so a script's write changes the layer's own value.
const lua::ClassInfo& LuaClassOf(const LoopMapLayer*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&LoopMapLayer::layerLoopWidth>("layerLoopWidth"),
      lua::Property<&LoopMapLayer::moveSpeedScale>("moveSpeedScale"),
      lua::Property<&LoopMapLayer::autoMoveSpeed>("autoMoveSpeed"),
  };
  // Names engine::Component as the base class.
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<LoopMapLayer, engine::Component>("LoopMapLayer", kMembers);
  return kClass;
}

}  // namespace ashen
