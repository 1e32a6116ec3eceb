/*
 * Calls static methods of the host's helper class and receives the host's messages for several
 * tools. Outgoing calls put the class name before the method name and go through
 * OrvaneAndroidBridge. Incoming messages arrive at one scene object and are passed on by method
 * name to the help, confirm and push code.
 */
#include "sdk/sdk_helper.h"

#include "platform/engine/engine.h"
#include "sdk/ai_help_tool.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "sdk/local_push.h"
#include "sdk/orvane_android_bridge.h"
#include "sdk/sdk_lua_events.h"
#include "sdk/sdk_proxy.h"
#include "sdk/sdk_state.h"

namespace ashen {
namespace {

// The helper's static methods, as the host names them: the class, a dot, the method.
std::string helperMethod(std::string_view method) { return SDKHelper::GameHelper + "." + std::string(method); }

}  // namespace

// Read again for each call, so a changed value applies from the next call on.
std::string SDKHelper::GameHelper = "com.orvane.gamesdk.GameHelper";

SDKHelper* SDKHelper::Instance() {
  if (engine::GameObject* object = engine::GameObject::Find(kObjectName)) {
    if (auto* helper = object->GetComponent<SDKHelper>()) return helper;
  }
  const auto object = engine::GameObject::Create(std::string(kObjectName));
  // Without this a scene change would destroy the object that receives the host's messages.
  engine::Engine::Current().scenes().DontDestroyOnLoad(object.get());
  return object->AddComponent<SDKHelper>();
}

void SDKHelper::OpenFaceBook(const std::string& pageUrl, const std::string& webUrl) {
  OrvaneAndroidBridge::Call(helperMethod("OpenFB"), {pageUrl, webUrl});
}
void SDKHelper::LogCrashInfo(const std::string& tag, const std::string& text) {
  OrvaneAndroidBridge::Call(helperMethod("logCrashInfo"), {tag, text});
}
void SDKHelper::setCrashUserId(const std::string& userId) {
  OrvaneAndroidBridge::Call(helperMethod("setCrashUserId"), {userId});
}
void SDKHelper::setCustomKey(const std::string& key, const std::string& value) {
  OrvaneAndroidBridge::Call(helperMethod("setCustomKey"), {key, value});
}
// This and the album query return the host's answer unchanged, so the native check decides what
// true means.
bool SDKHelper::IsLakeCameraPerion() { return OrvaneAndroidBridge::CallBool(helperMethod("checkCameraPermission")); }
bool SDKHelper::IsLackAlbumPermission() { return OrvaneAndroidBridge::CallBool(helperMethod("CheckAlbumPermission")); }

void SDKHelper::NewMessageArrived(const std::string&) {
  // Set to 1 rather than increased: three messages in a row still leave 1. The message text is
  // ignored.
  sdkState().UnreadMsgNum = 1;
  RaiseSdkLuaEvent("GMOnMessage", std::int64_t{1});
}

// True means the name was recognised, not that the work behind it succeeded. An unknown name
// changes nothing and returns false.
bool SDKHelper::ReceiveHostMessage(std::string_view method, const std::string& text) {
  if (method == "NewMessageArrived") {
    NewMessageArrived(text);
  } else if (method == AIHelpTool::kInitializedCallback) {
    // The text is dropped here, while the unread count, confirm and notification branches pass it
    // on unparsed.
    AIHelpTool::Instance().OnInitialized();
  } else if (method == AIHelpTool::kUnreadCountCallback) {
    AIHelpTool::Instance().OnUnreadCount(text);
  } else if (method == "callback_showConfirm") {
    SDKProxy::callback_showConfirm(text);
  } else if (method == "OnNotificationReceived") {
    LocalPush::OnNotificationReceived(text);
  } else {
    return false;
  }
  return true;
}

}  // namespace ashen
