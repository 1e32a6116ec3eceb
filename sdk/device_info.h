// DeviceInfo: device facts from the device layer, the public IP from the echo service, a ping
// measurement, and values Lua stores for later.
#pragma once

#include <cstdint>
#include <string>

#include "platform/lua/class_info.h"

namespace ashen {

class DeviceInfo {
 public:
  static constexpr std::int32_t CodeVersion = 133;

  static void Init() {}
  static std::string GetUdid();
  static std::string GetDevice();
  static std::string GetPublicIp();
  static std::string GetOS();
  static std::int32_t GetMemorySize();
  static std::int32_t GetiOSMajorVersion(const std::string& osDescription);
  static std::string GetNetWorkType();
  static std::string GetLocalLanguage();
  static bool IsMirrorApp();
  static std::int32_t GetDelayTime();
  // The GL version text of the player's render context; empty when it has none.
  static std::string GetGlesVersion();
  // Through the host's URL handler (the desktop logs the address when it has none).
  static void OpenUrl(const std::string& url);
  // Switch the engine log's console output on and off.
  static void OpenCSLog();
  static void CloseCSLog();

  // The echo service's address: the setting, or the gate's own.
  static std::string PublicIpEchoUrl();
  // Asks the echo service for this device's public address; a 2xx answer, without its line feeds,
  // becomes PublicIp. Fire-and-forget on the main thread's web client.
  static void CheckIp();
  // An ICMP echo to the address (IPv4, IPv6 or a host name); DelayTime takes its round trip. IsNewPing
  // holds while it runs. A ping that cannot be sent or gets no reply says why in one log line.
  static void SendPing(const std::string& address);
};

const lua::ClassInfo& LuaClassOf(const DeviceInfo*);

}  // namespace ashen
