/*
 * Sends SDK calls on to OrvaneAndroidBridge and registers the listener that receives the answers.
 * The object holds no data of its own.
 */
#include "sdk/orvane_sdk_imp.h"

#include "platform/engine/game_object.h"
#include "platform/host/desktop_host.h"
#include "sdk/orv_sdk_log.h"
#include "sdk/orvane_android_bridge.h"
#include "sdk/orvane_sdk_listener.h"

namespace ashen {

OrvaneSDKImp& OrvaneSDKImp::Instance() {
  // Built on the first call and shared from then on.
  static OrvaneSDKImp imp;
  return imp;
}

// The native SDK addresses its answers to the listener's scene object by name.
void OrvaneSDKImp::setListener(OrvaneSDKListener* listener) {
  // A null listener is logged and nothing is sent to the host, so this call leaves an earlier
  // registration alone.
  if (listener == nullptr) {
    OrvSDKLog::LogError("set OrvaneSDKListener error, listener is null");
    return;
  }
  // Only the name is sent, so the object must keep it afterwards.
  OrvaneAndroidBridge::Call(host::DesktopHost::kRegisterReceiver, {listener->gameObject().name()});
}

void OrvaneSDKImp::Call(std::string_view method, std::initializer_list<host::HostArg> args) {
  OrvaneAndroidBridge::Call(method, args);
}

bool OrvaneSDKImp::CallBool(std::string_view method, std::initializer_list<host::HostArg> args) {
  return OrvaneAndroidBridge::CallBool(method, args);
}

std::string OrvaneSDKImp::CallString(std::string_view method, std::initializer_list<host::HostArg> args) {
  return OrvaneAndroidBridge::CallString(method, args);
}

}  // namespace ashen
