// Client.TouchableController: the registry scripts pick tapped objects from, with a ray as
// {origin = {x, y, z}, direction = {x, y, z}}.
#include "camera/touchable_controller.h"

#include "camera/touchable_object.h"
#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const TouchableController*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&TouchableController::instance>("instance"),
      lua::Property<&TouchableController::distance>("distance"),
      lua::Property<&TouchableController::testRay>("testRay"),
      lua::Method<&TouchableController::AddTouchObj>("AddTouchObj"),
      lua::Method<&TouchableController::RemoveTouchObj>("RemoveTouchObj"),
      lua::Method<&TouchableController::RayCast>("RayCast"),
  };
  static constexpr lua::ClassInfo kClass{"TouchableController", kMembers};
  return kClass;
}

}  // namespace ashen
