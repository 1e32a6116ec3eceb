// The Lua surface of the follow component: binding mode (a number of BindingMode), offset and
// damping, as the rig's scripts set them.
#include "platform/vcam/transposer.h"

#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen::vcam {

const lua::ClassInfo& LuaClassOf(const Transposer*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&Transposer::bindingMode>("bindingMode"),
      lua::Property<&Transposer::followOffset>("followOffset"),
      lua::Property<&Transposer::xDamping>("xDamping"),
      lua::Property<&Transposer::yDamping>("yDamping"),
      lua::Property<&Transposer::zDamping>("zDamping"),
  };
  static constexpr lua::ClassInfo kClass{"Transposer", kMembers};
  return kClass;
}

}  // namespace ashen::vcam
