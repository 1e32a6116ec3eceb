// The Lua surface of OrvChannel.
#include "sdk/orv_channel.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const OrvChannel*) {
  // OrvSdkTool compares channel texts exactly, so scripts should pass these values and not the
  // member names: GUEST, for one, reads as "tourist".
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&OrvChannel::FACEBOOK>("FACEBOOK"),
      lua::StaticProperty<&OrvChannel::GOOGLE>("GOOGLE"),
      lua::StaticProperty<&OrvChannel::APPLE>("APPLE"),
      lua::StaticProperty<&OrvChannel::VK>("VK"),
      lua::StaticProperty<&OrvChannel::GUEST>("GUEST"),
      lua::StaticProperty<&OrvChannel::APPSFLYER>("APPSFLYER"),
      lua::StaticProperty<&OrvChannel::FIREBASE>("FIREBASE"),
  };
  // Static, because a reference to it is returned.
  static constexpr lua::ClassInfo kClass{"OrvChannel", kMembers};
  return kClass;
}

}  // namespace ashen
