// The Lua surface of SDKHelper.
#include "sdk/sdk_helper.h"

#include "platform/lua/class_binding.h"

namespace ashen {

// The unnamed parameter only picks the overload by its type and is not read, so a null pointer
// serves. NewMessageArrived and ReceiveHostMessage are absent from the table, so this binding
// gives Lua no way to call them.
const lua::ClassInfo& LuaClassOf(const SDKHelper*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&SDKHelper::GameHelper>("GameHelper"),
      lua::Function<&SDKHelper::OpenFaceBook>("OpenFaceBook"),
      lua::Function<&SDKHelper::LogCrashInfo>("LogCrashInfo"),
      lua::Function<&SDKHelper::setCrashUserId>("setCrashUserId"),
      lua::Function<&SDKHelper::setCustomKey>("setCustomKey"),
      lua::Function<&SDKHelper::IsLakeCameraPerion>("IsLakeCameraPerion"),
      lua::Function<&SDKHelper::IsLackAlbumPermission>("IsLackAlbumPermission"),
  };
  static constexpr lua::ClassInfo kClass{"SDKHelper", kMembers};
  return kClass;
}

}  // namespace ashen
