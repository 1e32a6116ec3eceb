// OrvaneSDKImp: the platform implementation behind OrvaneSDK; on this platform every call goes
// to the host activity through OrvaneAndroidBridge.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/host/native_host.h"

namespace ashen {

class OrvaneSDKListener;

class OrvaneSDKImp {
 public:
  static OrvaneSDKImp& Instance();

  void setListener(OrvaneSDKListener* listener);
  void Call(std::string_view method, std::initializer_list<host::HostArg> args = {});
  bool CallBool(std::string_view method, std::initializer_list<host::HostArg> args = {});
  std::string CallString(std::string_view method, std::initializer_list<host::HostArg> args = {});
};

}  // namespace ashen
