// DeviceInfo: device facts from the device layer, and values Lua stores for later.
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
};

const lua::ClassInfo& LuaClassOf(const DeviceInfo*);

}  // namespace ashen
