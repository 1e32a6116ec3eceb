/*
 * Answers questions about the device, mostly by asking the device and engine layers, and runs two
 * measurements in the background. CheckIp and SendPing each start a coroutine on the main thread;
 * the results land in sdkState(), where GetPublicIp and GetDelayTime read them. Callers see the
 * previous value until a coroutine has stored a new one, and a failed measurement leaves that
 * value in place.
 */
#include "sdk/device_info.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "base/log.h"
#include "hotupdate/gate_config.h"
#include "hotupdate/main_routines.h"
#include "hotupdate/package_identifier.h"
#include "platform/engine/engine.h"
#include "platform/engine/web_request_wait.h"
#include "platform/host/url_opener.h"
#include "platform/log/engine_log.h"
#include "platform/render/render_context.h"
#include "platform/web/web_client.h"
#include "sdk/icmp_ping.h"
#include "platform/device/system_info.h"
#include "platform/device/system_language.h"
#include "platform/engine/application.h"
#include "resource/util.h"
#include "sdk/sdk_settings.h"
#include "sdk/sdk_state.h"

namespace ashen {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kPublicIpPath = "/sulog/myip";
// An address is a few dozen characters; a longer answer is not one and is refused unread.
constexpr web::WebLimits kEchoLimits{.timeout = 10s, .maxBytes = 256, .stallLimit = 5s};

std::string withoutLineFeeds(std::string text) {
  // Line feeds and carriage returns go wherever they stand, not just at the end; other whitespace
  // stays.
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
  return text;
}

engine::Routine askPublicIp(std::string url) {
  // The request lives in the coroutine's frame, so the reference given to Send stays valid across
  // the wait.
  web::WebRequest request(web::WebMethod::Get, std::move(url), kEchoLimits);
  engine::Engine::Current().web().Send(request);
  co_await engine::WaitForRequest(request);
  const long status = request.responseCode();
  if (request.result() != web::WebRequestResult::Success || status < 200 || status >= 300) {
    // An error page or a cut answer is no address: the last one known stays.
    Log::Warning("CheckIp: no address from the echo service ({0} {1})", status, request.error());
    co_return;
  }
  sdkState().DevicePublicIp = withoutLineFeeds(std::string(request.body()));
}

engine::Routine ping(std::string address) {
  sdkState().IsNewPing = true;
  // IcmpPing works on a thread of its own, so the main thread only polls finished(). The outcome
  // may be read only after that turns true, and by then the destructor's join has next to nothing
  // to wait for.
  const auto running = std::make_unique<IcmpPing>(address);
  co_await engine::WaitUntil([&running] { return running->finished(); });
  if (const auto roundTrip = running->outcome().roundTrip) {
    // The ping cuts its time to whole milliseconds, so a reply after 0.6 ms stores 0. A stored 0
    // is thus a valid measurement.
    sdkState().DelayTime = static_cast<std::int32_t>(roundTrip->count());
  } else {
    Log::Warning("SendPing: {0}", running->outcome().problem);
  }
  sdkState().IsNewPing = false;
}

}  // namespace

std::string DeviceInfo::GetUdid() { return device::SystemInfo::deviceUniqueIdentifier(); }
std::string DeviceInfo::GetDevice() { return device::SystemInfo::deviceModel(); }
std::string DeviceInfo::GetPublicIp() { return sdkState().DevicePublicIp; }

// "Android" or "iOS" on a phone; the engine's platform name is already that.
std::string DeviceInfo::GetOS() { return engine::Application::platformName(); }

std::int32_t DeviceInfo::GetMemorySize() { return device::SystemInfo::systemMemorySize(); }

// "iPhone OS 16.4.1" -> 16: the first piece of the last word.
std::int32_t DeviceInfo::GetiOSMajorVersion(const std::string& osDescription) {
  const auto lastSpace = osDescription.find_last_of(' ');
  // Text without a space gives 0, even if it is a bare version number.
  if (lastSpace == std::string::npos) return 0;
  const std::string last = osDescription.substr(lastSpace + 1);
  // Without a dot, find returns npos and the whole word is parsed, so "iPhone OS 17" gives 17. A
  // word that does not parse as a number gives 0.
  return Util::Int(std::string_view(last).substr(0, last.find('.'))).value_or(0);
}

std::string DeviceInfo::GetNetWorkType() {
  // Any carrier connection is reported as "3G", whatever its generation; an unreachable network
  // leaves the switch and gives "NONE".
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
  // An empty setting means no mirror is configured and must not count as a match, hence the test
  // before the comparison.
  return !mirror.empty() && mirror == kPackageIdentifier;
}

std::int32_t DeviceInfo::GetDelayTime() { return sdkState().DelayTime; }

std::string DeviceInfo::GetGlesVersion() {
  const render::RenderContext* context = render::RenderContext::Get();
  return context != nullptr ? context->version() : "";
}

void DeviceInfo::OpenUrl(const std::string& url) { host::UrlOpener::OpenURL(url); }

void DeviceInfo::OpenCSLog() { log::EngineLog::SetConsoleEnabled(true); }
void DeviceInfo::CloseCSLog() { log::EngineLog::SetConsoleEnabled(false); }

std::string DeviceInfo::PublicIpEchoUrl() {
  const std::string& setting = SdkSettings::Current().PublicIpEchoUrl;
  // A setting is used as the whole address; the path is appended only to the gate's address.
  return setting.empty() ? GateConfig::GateUrl() + std::string(kPublicIpPath) : setting;
}

void DeviceInfo::CheckIp() { StartOnMain(askPublicIp(PublicIpEchoUrl()), "DeviceInfo"); }

// The coroutine takes its own copy of the address, so the caller's string may go away as soon as
// this returns.
void DeviceInfo::SendPing(const std::string& address) { StartOnMain(ping(address), "DeviceInfo"); }

}  // namespace ashen
