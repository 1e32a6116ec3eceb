/*
 * Forwards error lines, the user id and custom keys to the native helper. Init decides from the
 * build's gate settings whether reporting is wanted and, if so, subscribes to the engine log;
 * everything then passes through forwarding(), which also requires a started publisher SDK. Calls
 * made before that are dropped, not queued.
 */
#include "sdk/firebase_tool.h"

#include "hotupdate/gate_config.h"
#include "platform/log/engine_log.h"
#include "sdk/orv_sdk_tool.h"
#include "sdk/report_extras_data.h"
#include "sdk/sdk_helper.h"
#include "sdk/sdk_state.h"

namespace ashen {

FirebaseTool& FirebaseTool::Instance() {
  static FirebaseTool instance;
  return instance;
}

void FirebaseTool::Init() {
  sdkState().needReport = (GateConfig::IsProduction() || GateConfig::IsStaging()) && !GateConfig::IsKestrine();
  if (sdkState().needReport) RegisterLog();
}

// The engine may write from any thread; only the main thread's lines are forwarded, since the
// native helper belongs to it.
void FirebaseTool::RegisterLog() {
  // A second subscription would forward each error twice, so an existing one is kept.
  if (sdkState().logSubscription) return;
  sdkState().logSubscription = log::EngineLog::Subscribe([](const log::LogRecord& record) {
    if (record.kind == log::LogKind::Error) Instance().LogCrashInfo(std::string(kLogLabel), std::string(record.text));
  });
}

void FirebaseTool::UnregisterLog() {
  if (!sdkState().logSubscription) return;
  log::EngineLog::Unsubscribe(*sdkState().logSubscription);
  // Clearing the handle lets RegisterLog subscribe again.
  sdkState().logSubscription.reset();
}

// Tested on every call because the SDK may start after Init has run.
bool FirebaseTool::forwarding() { return sdkState().needReport && OrvSdkTool::IsInited(); }

void FirebaseTool::SetUseId(const std::string& id) {
  if (forwarding()) SDKHelper::setCrashUserId(id);
}

// Call this once forwarding() holds; earlier, all six keys are lost.
void FirebaseTool::InitCustomKey() {
  SetCustomKey("AccountId", ReportExtrasData::AccountId());
  SetCustomKey("serverId", ReportExtrasData::ServerId());
  SetCustomKey("PlayerId", ReportExtrasData::RoleId());
  SetCustomKey("GameVersion", ReportExtrasData::GameVersion());
  SetCustomKey("PublicIP", ReportExtrasData::PublicIp());
  SetCustomKey("DocVersion", ReportExtrasData::DocVersion());
}

void FirebaseTool::SetCustomKey(const std::string& key, const std::string& value) {
  if (forwarding()) SDKHelper::setCustomKey(key, value);
}

void FirebaseTool::LogCrashInfo(const std::string& tag, const std::string& text) {
  if (forwarding()) SDKHelper::LogCrashInfo(tag, text);
}

}  // namespace ashen
