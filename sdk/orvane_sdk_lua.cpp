// The Lua surface of OrvaneSDK: its constants and the ASTC query.
#include "sdk/orvane_sdk.h"

#include "platform/lua/class_binding.h"

namespace ashen {

// Selected by the pointer's type alone; the pointer itself is not used, so null will do.
const lua::ClassInfo& LuaClassOf(const OrvaneSDK*) {
  // Lua reads the values, not the constant names: GPG yields "gpg", RELEASE yields "Release" and
  // FORMAL yields "formal". The constants have no setter. Call, CallBool, CallString and
  // setListener are not listed, which leaves the ASTC query as the one function scripts can call
  // on this class.
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&OrvaneSDK::FACEBOOK>("FACEBOOK"),
      lua::StaticProperty<&OrvaneSDK::GOOGLE>("GOOGLE"),
      lua::StaticProperty<&OrvaneSDK::APPLE>("APPLE"),
      lua::StaticProperty<&OrvaneSDK::LINE>("LINE"),
      lua::StaticProperty<&OrvaneSDK::VK>("VK"),
      lua::StaticProperty<&OrvaneSDK::GPG>("GPG"),
      lua::StaticProperty<&OrvaneSDK::TOURIST>("TOURIST"),
      lua::StaticProperty<&OrvaneSDK::GAMECENTER>("GAMECENTER"),
      lua::StaticProperty<&OrvaneSDK::HUAWEI>("HUAWEI"),
      lua::StaticProperty<&OrvaneSDK::TWITTER>("TWITTER"),
      lua::StaticProperty<&OrvaneSDK::LOADING>("LOADING"),
      lua::StaticProperty<&OrvaneSDK::LOADED>("LOADED"),
      lua::StaticProperty<&OrvaneSDK::LOAD_FAILED>("LOAD_FAILED"),
      lua::StaticProperty<&OrvaneSDK::PLAY_CLOSE>("PLAY_CLOSE"),
      lua::StaticProperty<&OrvaneSDK::PLAY_END>("PLAY_END"),
      lua::StaticProperty<&OrvaneSDK::PLAY_FAILED>("PLAY_FAILED"),
      lua::StaticProperty<&OrvaneSDK::PLAY_SUCCESS>("PLAY_SUCCESS"),
      lua::StaticProperty<&OrvaneSDK::RELEASE>("RELEASE"),
      lua::StaticProperty<&OrvaneSDK::BETA>("BETA"),
      lua::StaticProperty<&OrvaneSDK::FORMAL>("FORMAL"),
      lua::StaticProperty<&OrvaneSDK::ADVANCE>("ADVANCE"),
      lua::Function<&OrvaneSDK::ISSupportASTC>("ISSupportASTC"),
  };
  // Must follow kMembers, which it is built from.
  static constexpr lua::ClassInfo kClass{"OrvaneSDK", kMembers};
  // The same static description is returned on each call.
  return kClass;
}

}  // namespace ashen
