// LocalPush: local notifications, scheduled with the host and delivered back by it at their
// time; a received one reaches Lua as "ReciveNotify" with its intent data.
#pragma once

#include <cstdint>
#include <string>

#include "platform/lua/class_info.h"

namespace ashen {

struct PushNotification {
  std::string title;
  std::string content;
  std::string channel;
  std::string intentData;
  std::int32_t notificationID = 0;
  double delayTime = 0;
};

class LocalPush {
 public:
  static void Init();
  static bool RequestPermission();
  static void CreatChannel(const std::string& channelId);
  static void SendNotify(const PushNotification& notification);
  static void StopAllNotify();
  static void UnRegisteEvent();
  // The host's callback: {"id": .., "intentData": ..}.
  static void OnNotificationReceived(const std::string& json);
};

const lua::ClassInfo& LuaClassOf(const LocalPush*);

}  // namespace ashen
