/*
 * Passes notification requests to the host as named bridge calls and turns the host's callback
 * into a Lua event. Init sets up the default channel, asks for permission and makes sure the
 * receiving helper exists. A flag in the shared sdkState keeps Init from repeating this until
 * UnRegisteEvent clears it.
 */
#include "sdk/local_push.h"

#include <cmath>

#include "base/log.h"
#include "platform/codec/json.h"
#include "platform/host/desktop_host.h"
#include "sdk/orvane_android_bridge.h"
#include "sdk/sdk_helper.h"
#include "sdk/sdk_lua_events.h"
#include "sdk/sdk_state.h"

namespace ashen {

void LocalPush::Init() {
  if (sdkState().localPushInited) return;
  // Set before the bridge calls, so an Init reached from within them returns at once.
  sdkState().localPushInited = true;
  OrvaneAndroidBridge::Call("initNotifications",
                            {std::string("default"), std::string("GameNotifications"),
                             std::string("Push importance message!"), std::int32_t{1}});
  RequestPermission();
  // Received notifications come to the helper's object.
  SDKHelper::Instance();
}

bool LocalPush::RequestPermission() {
  return OrvaneAndroidBridge::CallBool(host::DesktopHost::kRequestNotificationPermission);
}

void LocalPush::CreatChannel(const std::string& channelId) {
  OrvaneAndroidBridge::Call("createNotificationChannel", {channelId, std::string("Importance Channel"),
                                                          std::string("Push importance message!"), std::string("high")});
}

void LocalPush::SendNotify(const PushNotification& n) {
  // NaN would pass both comparisons, hence the isfinite test. The upper bound is 31,536,000
  // seconds.
  if (!std::isfinite(n.delayTime) || n.delayTime < 0 || n.delayTime > 365.0 * 24 * 3600) {
    Log::Error("ArgumentOutOfRangeException,title={0}, content{1},delayTime={2}" +
                   std::string("delayTime must be a number of seconds within a year"),
               n.title, n.content, n.delayTime);
    return;
  }
  // The host takes milliseconds: 1.5 s is sent as 1500, and a full year, 31,536,000,000, needs the
  // 64-bit type.
  OrvaneAndroidBridge::Call(host::DesktopHost::kScheduleNotification,
                            {n.notificationID, n.title, n.content, n.channel, n.intentData,
                             static_cast<std::int64_t>(std::llround(n.delayTime * 1000))});
}

void LocalPush::StopAllNotify() { OrvaneAndroidBridge::Call(host::DesktopHost::kCancelNotifications); }

// Makes no host call; it only lets the next Init do its work again.
void LocalPush::UnRegisteEvent() { sdkState().localPushInited = false; }

void LocalPush::OnNotificationReceived(const std::string& json) {
  const auto note = codec::ParseJson(json);
  // Anything but a JSON object is dropped without an event; an object lacking intentData still
  // raises one, with an empty text.
  if (!note || !note->is_object()) return;
  const std::string intent = note->value("intentData", "");
  Log::Info("收到通知回调" + std::to_string(note->value("id", 0)) + " , " + intent);
  RaiseSdkLuaEvent("ReciveNotify", intent);
}

}  // namespace ashen
