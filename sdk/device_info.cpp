#include "sdk/device_info.h"

#include "hotupdate/package_identifier.h"
#include "platform/device/system_info.h"
#include "platform/device/system_language.h"
#include "platform/engine/application.h"
#include "resource/util.h"
#include "sdk/sdk_settings.h"
#include "sdk/sdk_state.h"

namespace ashen {

std::string DeviceInfo::GetUdid() { return device::SystemInfo::deviceUniqueIdentifier(); }
std::string DeviceInfo::GetDevice() { return device::SystemInfo::deviceModel(); }
std::string DeviceInfo::GetPublicIp() { return sdkState().DevicePublicIp; }

// "Android" or "iOS" on a phone; the engine's platform name is already that.
std::string DeviceInfo::GetOS() { return engine::Application::platformName(); }

std::int32_t DeviceInfo::GetMemorySize() { return device::SystemInfo::systemMemorySize(); }

// "iPhone OS 16.4.1" -> 16: the first piece of the last word.
std::int32_t DeviceInfo::GetiOSMajorVersion(const std::string& osDescription) {
  const auto lastSpace = osDescription.find_last_of(' ');
  if (lastSpace == std::string::npos) return 0;
  const std::string last = osDescription.substr(lastSpace + 1);
  return Util::Int(std::string_view(last).substr(0, last.find('.'))).value_or(0);
}

std::string DeviceInfo::GetNetWorkType() {
  switch (device::SystemInfo::internetReachability()) {
    case device::NetworkReachability::ReachableViaLocalAreaNetwork:
      return "WIFI";
    case device::NetworkReachability::ReachableViaCarrierDataNetwork:
      return "3G";
    case device::NetworkReachability::NotReachable:
      break;
  }
  return "NONE";
}

std::string DeviceInfo::GetLocalLanguage() { return std::string(device::SystemLanguage::Current()); }

bool DeviceInfo::IsMirrorApp() {
  const std::string& mirror = SdkSettings::Current().MirrorPackageId;
  return !mirror.empty() && mirror == kPackageIdentifier;
}

std::int32_t DeviceInfo::GetDelayTime() { return sdkState().DelayTime; }

}  // namespace ashen
