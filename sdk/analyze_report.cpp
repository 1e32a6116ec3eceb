#include "sdk/analyze_report.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

#include "base/log.h"
#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "hotupdate/user_event_key.h"
#include "net/network_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/web_request_wait.h"
#include "platform/web/web_client.h"
#include "platform/codec/json.h"
#include "resource/util.h"
#include "sdk/device_info.h"
#include "sdk/event_channel.h"
#include "sdk/orv_channel.h"
#include "sdk/orv_sdk_tool.h"
#include "sdk/report_extras_data.h"
#include "sdk/sdk_settings.h"
#include "sdk/sdk_state.h"

namespace ashen {
namespace {

struct KeyName {
  UserEventKey key;
  std::string_view name;
};

#define ASHEN_KEY(name) KeyName{UserEventKey::name, #name}
constexpr KeyName kKeyNames[] = {
    ASHEN_KEY(LAUNCH_GAME), ASHEN_KEY(CHECK_UPDATE_BEGIN), ASHEN_KEY(CHECK_UPDATE_END),
    ASHEN_KEY(DOWNLOAD_VERSION_LIST), ASHEN_KEY(DOWNLOAD_VERSION_LIST_ERROR), ASHEN_KEY(PARSE_VERSION_LIST),
    ASHEN_KEY(GEN_DOWNLOAD_LIST), ASHEN_KEY(RES_UPDATE_BEGIN), ASHEN_KEY(RES_UPDATE_30), ASHEN_KEY(RES_UPDATE_60),
    ASHEN_KEY(RES_UPDATE_END), ASHEN_KEY(DOWNLOAD_PRE_HOTUPDATE_VERSION_LIST),
    ASHEN_KEY(DOWNLOAD_PRE_HOTUPDATE_VERSION_LIST_ERROR), ASHEN_KEY(PARSE_PRE_HOTUPDATE_VERSION_LIST),
    ASHEN_KEY(GENERATE_PRE_HOTUPDATE_DOWNLOAD_LIST), ASHEN_KEY(PRE_HOT_UPDATE_RES_UPDATE_BEGIN),
    ASHEN_KEY(PRE_HOT_UPDATE_RES_UPDATE_END), ASHEN_KEY(TRANSFER_PRE_HOTUPDATE_RES_FILE_BEGIN),
    ASHEN_KEY(TRANSFER_PRE_HOTUPDATE_RES_FILE_END), ASHEN_KEY(DOWNLOAD_PRE_RELEASE_VERSION_LIST),
    ASHEN_KEY(DOWNLOAD_PRE_RELEASE_VERSION_LIST_ERROR), ASHEN_KEY(PARSE_PRE_RELEASE_VERSION_LIST),
    ASHEN_KEY(GEN_PRE_RELEASE_DOWNLOAD_LIST), ASHEN_KEY(PRE_RELEASE_RESOURCE_UPDATE_BEGIN),
    ASHEN_KEY(PRE_RELEASE_RESOURCE_UPDATE_END), ASHEN_KEY(TRANSFER_PRE_RELEASE_RESOURCE_BEGIN),
    ASHEN_KEY(TRANSFER_PRE_RELEASE_RESOURCE_END), ASHEN_KEY(CITYRESOURCE_LAUNCH_END),
};
#undef ASHEN_KEY

using namespace std::chrono_literals;

// The gate answers a record with a status and no body worth reading.
web::WebLimits dotLogLimits() {
  return {.timeout = sdkState().dotLogTimeout, .maxBytes = 4 * 1024, .stallLimit = sdkState().dotLogTimeout};
}

// A record that is not answered in time or not with 2xx is dropped: a warning, never a retry.
engine::Routine postRecord(std::string url, std::string record, std::int32_t stepType, std::string value,
                           std::string stepId) {
  web::WebRequest request(web::WebMethod::Post, std::move(url), dotLogLimits());
  request.SetBody(std::move(record), "application/json");
  engine::Engine::Current().web().Send(request);
  co_await engine::WaitForRequest(request);
  if (request.responseCode() < 200 || request.responseCode() >= 300) {
    Log::Warning("Report Event dropped ({0} {1}): stepType={2}, stepId={3}", request.responseCode(), request.error(),
                 stepType, stepId);
    co_return;
  }
  Log::Info("Report Event: stepType={0}, stepId={1}, value={2}", stepType, stepId, value);
}

std::int64_t nowSeconds() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::llround(std::chrono::duration<double>(since).count());
}

std::string lower(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string upper(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

const std::string& dotLogUrl() {
  std::string& url = sdkState().dotLogUrl;
  if (url.empty()) url = GateConfig::GateUrl() + std::string(AnalyzeReport::kDotLogPath);
  return url;
}

// The device id is read from the document folder; it stays for the run, so it is read once.
const std::string& deviceId() {
  std::string& id = sdkState().deviceId;
  if (id.empty()) id = Util::GetDeviceId();
  return id;
}

const std::string& osName() {
  std::string& name = sdkState().osName;
  if (name.empty()) name = upper(DeviceInfo::GetOS());
  return name;
}

std::string channelEventName(EventChannel channel, const std::string& eventName) {
  switch (channel) {
    case EventChannel::AppsFlyer:
      return "af_" + lower(eventName);
    case EventChannel::Firebase:
      return lower(eventName);
    case EventChannel::Facebook:
      break;
  }
  return eventName;
}

}  // namespace

std::string AnalyzeReport::Token(std::string_view secret, std::int64_t t) {
  return Util::md5str(std::string(secret) + std::to_string(t));
}

std::string AnalyzeReport::DotLogRecord(std::int64_t t, std::int32_t stepType, const std::string& value,
                                        const std::string& stepId) {
  nlohmann::ordered_json record;
  record["Token"] = Token(SdkSettings::Current().ReportKey, t);
  record["Time"] = t;
  record["ServerId"] = ReportExtrasData::ServerId();
  record["AccountId"] = ReportExtrasData::AccountId();
  record["RoleId"] = ReportExtrasData::RoleId();
  record["RoleName"] = ReportExtrasData::UserName();
  record["BaseLevel"] = ReportExtrasData::BaseLevel();
  record["AllianceId"] = ReportExtrasData::AllianceId();
  record["DeviceId"] = deviceId();
  record["StepType"] = stepType;
  record["StepId"] = stepId;
  record["Value"] = value;
  record["AppVersion"] = GameVersion::state().InAppVersion.String;
  return record.dump();
}

void AnalyzeReport::RawSend(std::int32_t stepType, const std::string& value, const std::string& stepId) {
  if (!SdkSettings::Current().TelemetryOn()) return;
  NetworkManager::EnsureCreated()->StartCoroutine(
      postRecord(dotLogUrl(), DotLogRecord(nowSeconds(), stepType, value, stepId), stepType, value, stepId));
}

void AnalyzeReport::TrackLoss(std::int32_t id) { TrackLoss(id, std::string(UserEventKeyName(id))); }

void AnalyzeReport::TrackLoss(std::int32_t id, const std::string&) {
  if (id > kLastLaunchMilestone) return;
  std::int32_t stepId = id + kOldPlayerRange;
  if (ReportExtrasData::NewUerTagId() < kLastLaunchMilestone) {
    ReportExtrasData::SetNewUerTagId(id);
    stepId = id + kNewPlayerRange;
  }
  RawSend(1, "", std::to_string(stepId));
}

void AnalyzeReport::TrackEvent(std::int32_t id, const std::string& eventName) {
  if (!NeedTrack() || !SdkSettings::Current().TelemetryOn()) return;
  for (const auto& [channel, name] : kEventChannels) {
    OrvSdkTool::trackEvent(std::string(name), channelEventName(channel, eventName), std::to_string(id), "");
  }
}

void AnalyzeReport::TrackNetState(std::string_view stepName, const std::string& failedUrl,
                                  const std::string& failedUrlParameter, std::int32_t failedCode,
                                  const std::string& failedDesc) {
  if (!NeedTrack() || !SdkSettings::Current().TelemetryOn()) return;
  if (!sdkState().uploadedSteps.insert(failedUrl + std::to_string(failedCode)).second) return;
  nlohmann::ordered_json record;
  record["user_server_id"] = ReportExtrasData::ServerId();
  record["account_id"] = ReportExtrasData::AccountId();
  record["role_id"] = ReportExtrasData::RoleId();
  record["device_id"] = deviceId();
  record["device_os"] = osName();
  record["step"] = std::string(stepName);
  record["failed_url"] = failedUrl;
  record["failed_url_parameter"] = failedUrlParameter;
  record["failed_code"] = failedCode;
  record["failed_description"] = failedDesc;
  OrvSdkTool::TrackRichEvent(std::string(OrvChannel::APPSFLYER), "login_process", record.dump());
}

bool AnalyzeReport::NeedTrack() {
  const std::string stage = GateConfig::GetStage();
  return stage == "Product" || stage == "Master" || DeviceInfo::IsMirrorApp();
}

void AnalyzeReport::CleanCache() { sdkState().uploadedSteps.clear(); }

std::string_view AnalyzeReport::UserEventKeyName(std::int32_t id) {
  const auto found = std::ranges::find(kKeyNames, static_cast<UserEventKey>(id), &KeyName::key);
  return found == std::end(kKeyNames) ? std::string_view{} : found->name;
}

}  // namespace ashen
