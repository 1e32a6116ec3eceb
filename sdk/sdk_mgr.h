// SdkMgr: starts crash reporting, crash logging and notifications at launch, and carries the
// generic native call and the native side's call into Lua ("SDK").
#pragma once

#include <string>

#include "platform/lua/class_info.h"

namespace ashen {

class SdkMgr {
 public:
  static void InitSdk();
  static void CallSdk(const std::string& method, const std::string& text, bool noParam);
  static void JavaCallLua(const std::string& json);
};

const lua::ClassInfo& LuaClassOf(const SdkMgr*);

}  // namespace ashen
