// The Lua surface of OrvSDKLog.
#include "sdk/orv_sdk_log.h"

#include "platform/lua/class_binding.h"

namespace ashen {

const lua::ClassInfo& LuaClassOf(const OrvSDKLog*) {
  // The level row names the same variable that the C++ filters test, so SetLevel called from Lua
  // changes what C++ code logs too.
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&OrvSDKLog::level>("level"),
      lua::StaticProperty<&OrvSDKLog::header>("header"),
      lua::Function<&OrvSDKLog::SetLevel>("SetLevel"),
      lua::Function<&OrvSDKLog::Log>("Log"),
      lua::Function<&OrvSDKLog::LogWarning>("LogWarning"),
      lua::Function<&OrvSDKLog::LogError>("LogError"),
      lua::Function<&OrvSDKLog::FullLog>("FullLog"),
  };
  // Static, since the caller receives a reference to it.
  static constexpr lua::ClassInfo kClass{"OrvSDKLog", kMembers};
  return kClass;
}

}  // namespace ashen
