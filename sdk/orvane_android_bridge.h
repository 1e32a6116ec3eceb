// OrvaneAndroidBridge: invokes named methods of the host activity (platform/host), the end of
// the SDK bridge's call path. Main thread only.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/host/native_host.h"

namespace ashen {

class OrvaneAndroidBridge {
 public:
  static void Call(std::string_view method, std::initializer_list<host::HostArg> args = {});
  static bool CallBool(std::string_view method, std::initializer_list<host::HostArg> args = {});
  static std::string CallString(std::string_view method, std::initializer_list<host::HostArg> args = {});
};

}  // namespace ashen
