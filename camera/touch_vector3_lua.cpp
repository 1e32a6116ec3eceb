// The Lua surface of the touch payload: its seven numbers.
#include "camera/touch_vector3.h"

#include "platform/lua/class_binding.h"

namespace ashen {

// The argument is never read: its type alone selects this overload, so a null pointer will do.
const lua::ClassInfo& LuaClassOf(const TouchVector3*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&TouchVector3::touchCount>("touchCount"), lua::Property<&TouchVector3::x>("x"),
      lua::Property<&TouchVector3::y>("y"),                   lua::Property<&TouchVector3::z>("z"),
      lua::Property<&TouchVector3::deltaX>("deltaX"),         lua::Property<&TouchVector3::deltaY>("deltaY"),
      lua::Property<&TouchVector3::deltaZ>("deltaZ"),
  };
  // Static, like the member table it is built from, because the caller gets a reference that must
  // outlive the call.
  static constexpr lua::ClassInfo kClass{"TouchVector3", kMembers};
  return kClass;
}

}  // namespace ashen
