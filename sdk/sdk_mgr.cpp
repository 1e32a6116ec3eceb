/*
 * Starts the crash, Firebase and push services in that order, and carries text both ways: Lua's
 * calls to the native bridge by method name, native JSON unparsed to Lua.
 */
#include "sdk/sdk_mgr.h"

#include "base/log.h"
#include "sdk/bugly_tool.h"
#include "sdk/firebase_tool.h"
#include "sdk/local_push.h"
#include "sdk/orvane_android_bridge.h"
#include "sdk/sdk_lua_events.h"

namespace ashen {

void SdkMgr::InitSdk() {
  BuglyTool::Instance().InitBuglySDK();
  FirebaseTool::Instance().Init();
  LocalPush::Init();
}

void SdkMgr::CallSdk(const std::string& method, const std::string& text, bool noParam) {
  // With noParam set the text is ignored.
  if (noParam) {
    OrvaneAndroidBridge::Call(method);
  } else {
    OrvaneAndroidBridge::Call(method, {text});
  }
}

void SdkMgr::JavaCallLua(const std::string& json) {
  Log::Info("JavaCallLua: " + json);
  RaiseSdkLuaEvent("SDK", json);
}

}  // namespace ashen
