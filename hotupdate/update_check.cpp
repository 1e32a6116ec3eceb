// The update check of GameVersion: the request to the gate, its retries with the gate rotation,
// and the four outcomes of an answer.
#include <algorithm>
#include <cctype>
#include <memory>

#include "base/composite_format.h"
#include "base/log.h"
#include "base/run_outcome.h"
#include "hotupdate/check_answer.h"
#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "hotupdate/hu_loading.h"
#include "hotupdate/loading_tip.h"
#include "hotupdate/main_routines.h"
#include "hotupdate/package_identifier.h"
#include "hotupdate/update_host.h"
#include "hotupdate/user_event_key.h"
#include "net/network_manager.h"
#include "platform/codec/json.h"
#include "platform/engine/application.h"
#include "platform/log/engine_log.h"
#include "resource/res_mgr.h"
#include "resource/resource_module.h"
#include "resource/util.h"
#include "sdk/analyze_report.h"
#include "sdk/net_step_name.h"
#include "sdk/orv_sdk_tool.h"

namespace ashen {
namespace {

constexpr std::string_view kDefaultFormalServer = "formal";
constexpr double kRetryDelaySeconds = 1.0;
constexpr std::int64_t kBadGateway = 502;

struct GateReply {
  bool done = false;
  std::string error;
  std::string text;
  std::int64_t code = 0;
};

void apply(const CheckAnswer& answer) {
  GameVersion::State& fields = GameVersion::state();
  fields.IsWhiteDevice = answer.isWhiteDevice == "true";
  fields.UpdateType = static_cast<UpdateType>(answer.updateType);
  fields.RemoteVersion = Version(answer.target);
  fields.RaceId = answer.race ? Util::Int(*answer.race).value_or(0) : 0;
  fields.ServerId = answer.serverId.value_or("");
  fields.FormalServer = answer.server.value_or(std::string(kDefaultFormalServer));
  fields.PreReleaseVersion = Version(answer.preDownload.value_or("0.0.0"));
  if (answer.country && !answer.country->empty()) {
    fields.Country = *answer.country;
    GateConfig::SetCountry(*answer.country);
  }
}

// The four members in the order the gate reads them.
std::string requestBody() {
  nlohmann::ordered_json body;
  body["device_id"] = Util::GetDeviceId();
  body["version"] = GameVersion::state().LocalVersion.String;
  body["pkg_version"] = GameVersion::state().InAppVersion.String;
  body["package_name"] = std::string(kPackageIdentifier);
  return body.dump();
}

engine::Routine retryAfterDelay() {
  co_await engine::WaitForSeconds(kRetryDelaySeconds);
  GameVersion::CheckUpdate();
}

void startRetryTimer() { StartOnMain(retryAfterDelay(), "GameVersion"); }

std::string alertText(std::int64_t code, const std::string& reason) {
  if (code == 0) return LoadingTip::GetTip("gateway_error2") + "\n" + reason;
  if (code == kBadGateway) return LoadingTip::GetTip("gateway_error1") + "\n" + reason;
  return LoadingTip::GetTip("gateway_error") + "\n" + LoadingTip::GetTip("request_update_fail");
}

void onFailure(bool background, const std::string& error, std::int64_t code) {
  if (!background) {
    // Quitting during the automatic retries is quitting after a failed update check.
    RunOutcome::MarkUpdateFailed();
    HULoading::SetLoadingTipUp(LoadingTip::GetTip("retry_check_txt"));
  }
  GateConfig::CleanCountryInfo();
  GateConfig::UseNextHost();
  std::int32_t& retryCount = GameVersion::state().retryCount;
  if (retryCount < GameVersion::AutomaticRetries) {
    ++retryCount;
    if (background) {
      GameVersion::processUpdateCheck(true);
      return;
    }
    HULoading::SetLoadingTipUp(Format("{0}: {1} {2}", LoadingTip::GetTip("request_update_fail"), error, retryCount));
    startRetryTimer();
    return;
  }
  if (background) return;
  retryCount = 0;
  const std::string reason = LoadingTip::GetTip("request_update_fail") + ": " + error;
  HULoading::SetLoadingTipUp(reason);
  Log::Info("requestUpdateInfo failed: {0}", error);
  HULoading::AlertRetry(alertText(code, reason), startRetryTimer);
}

void onBackgroundSuccess() {
  const GameVersion::State& fields = GameVersion::state();
  if (fields.UpdateType == UpdateType::PreHotUpdate && fields.RemoteVersion &&
      fields.BackgroundPreVersion != *fields.RemoteVersion) {
    StartOnMain(GameVersion::Routines().SilenceUpdate(true), "GameVersion");
  }
}

void report(UserEventKey key) { AnalyzeReport::TrackLoss(static_cast<std::int32_t>(key)); }

void onForegroundSuccess() {
  GameVersion::State& fields = GameVersion::state();
  // The publisher SDK starts after each successful foreground check.
  OrvSdkTool::Init();
  AnalyzeReport::TrackNetState(NetStepName::CHECK_UPDATE_END, "", "", -1, "");
  report(UserEventKey::CHECK_UPDATE_END);
  switch (fields.UpdateType) {
    case UpdateType::NoUpdate:
      Log::Warning("不需要更新");
      HULoading::SetLoadingTipUp("Enter game");
      fields.IsFirstCheck = false;
      GameVersion::Routines().processPreReleaseUpdateCheck();
      if (UpdateHost* main = UpdateHost::Current()) main->GotoGame();
      return;
    case UpdateType::ForceUpdate:
      Log::Warning("强制更包");
      HULoading::SetLoadingTipUp("Update app");
      HULoading::AlertUpdateApp();
      return;
    case UpdateType::PreHotUpdate:
      Log::Warning("静默下载");
      HULoading::SetLoadingTipUp(LoadingTip::GetTip("download_extra_pack"));
      fields.IsFirstCheck = false;
      StartOnMain(GameVersion::Routines().SilenceUpdate(false), "GameVersion");
      return;
    case UpdateType::HotUpdate:
      Log::Warning("正常热更");
      HULoading::SetLoadingTipUp(LoadingTip::GetTip("begin_downloading"));
      fields.IsFirstCheck = false;
      StartOnMain(GameVersion::Routines().hotUpdate(), "GameVersion");
      return;
  }
}

void onReply(bool background, const std::string& address, const std::string& body, const GateReply& reply) {
  log::EngineLog::Write(log::LogKind::Message, reply.text);
  if (!reply.error.empty()) {
    AnalyzeReport::TrackNetState(NetStepName::CHECK_UPDATE_FAIL, address, body, static_cast<std::int32_t>(reply.code),
                                 reply.error);
    log::EngineLog::Write(log::LogKind::Message, reply.error);
    onFailure(background, reply.error, reply.code);
    return;
  }
  const auto answer = CheckAnswer::Parse(reply.text);
  if (!answer) {
    Log::Error("Json Deserialize Failed {0}", reply.text);
    onFailure(background, "Json Deserialize Failed", reply.code);
    return;
  }
  // An update type the client cannot act on would leave the loading screen with nothing to do;
  // asking again (and at last the player) is the way out, as for an answer without one.
  if (!answer->HasKnownUpdateType()) {
    const std::string invalid = Format("Invalid UpdateType: {0}", answer->updateType);
    Log::Error(invalid);
    onFailure(background, invalid, reply.code);
    return;
  }
  apply(*answer);
  GameVersion::state().retryCount = 0;
  if (background) {
    onBackgroundSuccess();
  } else {
    onForegroundSuccess();
  }
}

// The reply is shared with the network manager's callback, which may outlive the routine
// waiting for it when Main's routines are stopped; the routine then never reads it.
std::shared_ptr<const GateReply> post(const std::string& address, const std::string& body) {
  auto reply = std::make_shared<GateReply>();
  NetworkManager::EnsureCreated()->PostJsonWithStateCode(
      address, body,
      [reply](const std::string& error, const std::string& text, std::int64_t code) {
        *reply = GateReply{true, error, text, code};
      },
      GameVersion::CheckTimeoutSeconds);
  return reply;
}

engine::Routine requestStep(bool background) {
  if (ResMgr::IsReadDirect()) {
    GameVersion::state().retryCount = 0;
    if (UpdateHost* main = UpdateHost::Current()) main->GotoGame();
    co_return;
  }
  if (!background) {
    HULoading::SetLoadingTipUp(LoadingTip::GetTip("check_version_txt"));
    HULoading::SetLoadingTip("check_version");
    if (GameVersion::state().IsFirstCheck) report(UserEventKey::CHECK_UPDATE_BEGIN);
  }
  const std::string address = GateConfig::GateUrl() + std::string(GameVersion::CheckUpdatePath);
  Log::Info("GateUrl: {0}", address);
  const std::string body = requestBody();
  log::EngineLog::Write(log::LogKind::Message, body);
  AnalyzeReport::TrackNetState(NetStepName::CHECK_UPDATE_BEGIN, address, body, -1, "");
  const std::shared_ptr<const GateReply> reply = post(address, body);
  const GateReply* answered = reply.get();
  co_await engine::WaitUntil([answered] { return answered->done; });
  onReply(background, address, body, *reply);
}

engine::Routine unavailable(std::string_view routine) {
  Log::Warning("{0} is not available in this build", routine);
  co_return;
}

std::string lowerCase(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string remoteVersionText() {
  const std::optional<Version>& remote = GameVersion::state().RemoteVersion;
  return remote ? remote->String : "";
}

}  // namespace

GameVersion::HotUpdateRoutines& GameVersion::Routines() {
  static HotUpdateRoutines routines{
      [] { return unavailable("hotUpdate"); },
      [](bool) { return unavailable("SilenceUpdate"); },
      [] { Log::Warning("processPreReleaseUpdateCheck is not available in this build"); },
  };
  return routines;
}

void GameVersion::CheckUpdate() {
  HULoading::Open();
  initVars();
  checkDelOldRes();
  processUpdateCheck(false);
}

void GameVersion::BackCheckVersion() { processUpdateCheck(true); }

void GameVersion::processUpdateCheck(bool background) { StartOnMain(requestStep(background), "GameVersion"); }

void GameVersion::ResetTrackState() { state().IsFirstCheck = true; }

bool GameVersion::IsWindows() {
  const std::string& platform = engine::Application::platformName();
  bool& isWindowsOrEditor = state()._isWindowsOrEditor;
  if (platform == ResourceModule::kWindows || platform == ResourceModule::kMacOS) isWindowsOrEditor = true;
  return isWindowsOrEditor;
}

std::string GameVersion::VersionHost() {
  if (IsWindows()) {
    return GateConfig::RawGet("WindowsHotupdateUrl").value_or("") + "/" + lowerCase(GateConfig::GetStage());
  }
  const bool white = GateConfig::IsProduction() && state().IsWhiteDevice;
  return white ? GateConfig::WhiteHotupdateUrl() : GateConfig::HotUpdateUrl();
}

std::string GameVersion::VersionHostUrl() { return VersionHost() + "/" + Util::GetBaseVersion(remoteVersionText()); }

std::string GameVersion::VersionListUrl() {
  return VersionHostUrl() + "/" + ResourceModule::BundlesPathRelative() + std::string(Version::VersionListFileName) +
         "." + remoteVersionText();
}

}  // namespace ashen
