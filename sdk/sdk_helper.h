// SDKHelper: the publisher's native game helper (crash logging, permissions) and the scene
// object "SDKHelper" the host addresses the support service's and notifications' callbacks to.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/host/native_host.h"
#include "platform/lua/class_info.h"

namespace ashen {

class SDKHelper final : public engine::Component, public host::MessageReceiver {
 public:
  static constexpr std::string_view kObjectName = "SDKHelper";
  static std::string GameHelper;

  // The helper, made with its scene object when there is none.
  static SDKHelper* Instance();

  static void OpenFaceBook(const std::string& pageUrl, const std::string& webUrl);
  static void LogCrashInfo(const std::string& tag, const std::string& text);
  static void setCrashUserId(const std::string& userId);
  static void setCustomKey(const std::string& key, const std::string& value);
  static bool IsLakeCameraPerion();
  static bool IsLackAlbumPermission();
  void NewMessageArrived(const std::string& message);

  bool ReceiveHostMessage(std::string_view method, const std::string& text) override;
};

const lua::ClassInfo& LuaClassOf(const SDKHelper*);

}  // namespace ashen
