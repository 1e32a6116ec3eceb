// The Lua surface of OrvaneSDKEventHandler.
#include "sdk/orvane_sdk_event_handler.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const OrvaneSDKEventHandler*) {
  // The three answer methods are not listed: they are the host's way in, while Lua gets the
  // keyboard height and Dispose.
  static constexpr lua::Member kMembers[] = {
      lua::Function<&OrvaneSDKEventHandler::GetKeyboardHeight>("GetKeyboardHeight"),
      lua::Function<&OrvaneSDKEventHandler::Dispose>("Dispose"),
  };
  // "OrvaneSDKEventHandler" here is the class name for Lua.
  static constexpr lua::ClassInfo kClass{"OrvaneSDKEventHandler", kMembers};
  return kClass;
}

}  // namespace ashen
