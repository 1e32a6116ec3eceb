#include "platform/device/system_info.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <string_view>
#include <thread>

#include "platform/device/device_identifier.h"
#include "platform/engine/application.h"

namespace ashen::device {
namespace {

// Interface name prefixes of cellular modems (Android's rmnet and ccmni, Linux's wwan, ppp).
constexpr std::array<std::string_view, 4> kCarrierInterfaces = {"rmnet", "ccmni", "wwan", "ppp"};

std::string firstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

utsname unameOf() {
  utsname names{};
  ::uname(&names);
  return names;
}

std::int32_t parseLeadingInt(std::string_view text) {
  std::int64_t value = 0;
  const auto start = text.find_first_of("0123456789");
  if (start == std::string_view::npos) return 0;
  std::from_chars(text.data() + start, text.data() + text.size(), value);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, INT32_MAX));
}

// The "cpu MHz" line of the first processor, for machines without a cpufreq driver.
std::int32_t frequencyFromCpuInfo() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("cpu MHz")) return parseLeadingInt(std::string_view(line).substr(line.find(':') + 1));
  }
  return 0;
}

bool isCarrier(std::string_view name) {
  return std::any_of(kCarrierInterfaces.begin(), kCarrierInterfaces.end(),
                     [&](std::string_view prefix) { return name.starts_with(prefix); });
}

}  // namespace

std::string SystemInfo::deviceUniqueIdentifier() {
  return DeviceIdentifier::LoadOrCreate(engine::Application::persistentDataPath());
}

std::string SystemInfo::deviceModel() {
  std::string product = firstLine("/sys/devices/virtual/dmi/id/product_name");
  return product.empty() ? std::string(unameOf().machine) : product;
}

std::int32_t SystemInfo::systemMemorySize() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  const std::int64_t megabytes = static_cast<std::int64_t>(pages) * pageSize / (1024 * 1024);
  return static_cast<std::int32_t>(std::min<std::int64_t>(megabytes, INT32_MAX));
}

std::int32_t SystemInfo::processorCount() {
  return static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency()));
}

std::int32_t SystemInfo::processorFrequency() {
  const std::string kilohertz = firstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
  if (!kilohertz.empty()) return parseLeadingInt(kilohertz) / 1000;
  return frequencyFromCpuInfo();
}

std::string SystemInfo::operatingSystemName() { return unameOf().sysname; }
std::string SystemInfo::operatingSystemVersion() { return unameOf().release; }
std::string SystemInfo::operatingSystem() { return operatingSystemName() + " " + operatingSystemVersion(); }

NetworkReachability SystemInfo::internetReachability() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  NetworkReachability best = NetworkReachability::NotReachable;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    const bool usable = entry->ifa_addr != nullptr &&
                        (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6) &&
                        (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0 &&
                        (entry->ifa_flags & IFF_LOOPBACK) == 0;
    if (!usable) continue;
    if (!isCarrier(entry->ifa_name)) {
      best = NetworkReachability::ReachableViaLocalAreaNetwork;
      break;
    }
    best = NetworkReachability::ReachableViaCarrierDataNetwork;
  }
  ::freeifaddrs(list);
  return best;
}

}  // namespace ashen::device
