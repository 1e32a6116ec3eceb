// Facts about the machine the player runs on, in the units the engine reports them in.
#pragma once

#include <cstdint>
#include <string>

namespace ashen::device {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class SystemInfo {
 public:
  // Stable across runs; kept in the document folder (see DeviceIdentifier).
  static std::string deviceUniqueIdentifier();
  // The maker's product name when the machine reports one, otherwise the processor architecture.
  static std::string deviceModel();
  static std::int32_t systemMemorySize();     // megabytes
  static std::int32_t processorCount();       // logical processors, at least 1
  static std::int32_t processorFrequency();   // MHz, the highest the processor runs at; 0 when unknown
  static std::string operatingSystemName();   // "Linux"
  static std::string operatingSystemVersion();  // the kernel release
  static std::string operatingSystem();       // name and version, separated by a space
  // Local-area when an interface other than loopback is up with an address; carrier data when
  // that interface is a mobile modem's.
  static NetworkReachability internetReachability();
};

}  // namespace ashen::device
