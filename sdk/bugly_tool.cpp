#include "sdk/bugly_tool.h"

#include <chrono>
#include <memory>

#include "hotupdate/gate_config.h"
#include "hotupdate/main_routines.h"
#include "platform/codec/json.h"
#include "platform/engine/engine.h"
#include "platform/engine/web_request_wait.h"
#include "platform/web/web_client.h"
#include "resource/res_mgr.h"
#include "resource/util.h"
#include "sdk/crash_handler.h"
#include "sdk/crash_reports.h"
#include "sdk/report_extras_data.h"
#include "sdk/sdk_settings.h"

namespace ashen {
namespace {

using namespace std::chrono_literals;

// The crash service's category for script errors.
constexpr int kScriptExceptionCategory = 6;
constexpr web::WebLimits kReportLimits{.timeout = 10s, .maxBytes = 64 * 1024, .stallLimit = 5s};

std::string textOf(const std::optional<codec::Bytes>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

engine::Routine post(std::string url, std::string body) {
  auto request = std::make_unique<web::WebRequest>(web::WebMethod::Post, std::move(url), kReportLimits);
  request->SetBody(std::move(body), "application/json");
  engine::Engine::Current().web().Send(*request);
  co_await engine::WaitForRequest(*request);
}

}  // namespace

BuglyTool& BuglyTool::Instance() {
  static BuglyTool instance;
  return instance;
}

std::string BuglyTool::CrashEndpoint() {
  const std::string& setting = SdkSettings::Current().CrashEndpoint;
  return setting.empty() ? GateConfig::GateUrl() + std::string(kCrashPath) : setting;
}

// The reported version is the package's text, "-", then the hot-updated one. The handler is in
// place before the earlier runs' reports go, so a crash while sending leaves its own report.
void BuglyTool::InitBuglySDK() {
  const std::string updated = textOf(ResMgr::LoadFileBytes(std::string(VersionFileName), true));
  const std::string packaged = textOf(ResMgr::LoadInAppFileBytes(std::string(VersionFileName)));
  version_ = packaged + "-" + updated;
  const SdkSettings& settings = SdkSettings::Current();
  appId_ = GateConfig::IsProduction() ? settings.AndroidProductAppId : settings.AndroidDebugAppId;
  CrashHandler::Install(CrashReports::PathForThisRun());
  SetUserId(Util::GetDeviceId());
  SetExtrasData();
  CrashReports::SendPending(CrashEndpoint(), appId_);
}

void BuglyTool::SetUserId(const std::string& id) {
  userId_ = id;
  renderCrashContext();
}

void BuglyTool::SetExtrasData() {
  sceneData_ = {{"AccountId", ReportExtrasData::AccountId()},     {"serverId", ReportExtrasData::ServerId()},
                {"PlayerId", ReportExtrasData::RoleId()},         {"GameVersion", ReportExtrasData::GameVersion()},
                {"PublicIP", ReportExtrasData::PublicIp()},       {"DocVersion", ReportExtrasData::DocVersion()}};
  renderCrashContext();
}

// The handler cannot format: it writes these lines as they are, one value to a line.
void BuglyTool::renderCrashContext() const {
  if (!CrashHandler::Installed()) return;
  const auto oneLine = [](std::string text) {
    std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
    return text;
  };
  const codec::Json context(sceneData_);
  CrashHandler::SetContext("version: " + oneLine(version_) + "\nuser: " + oneLine(userId_) + "\ncontext: " +
                           context.dump(-1, ' ', false, codec::Json::error_handler_t::replace) + "\n");
}

void BuglyTool::ReportLuaException(const std::string& message, const std::string& stackTrace) {
  report("Lua Exception", message, stackTrace);
}

void BuglyTool::ReportLuaError(const std::string& title, const std::string& message, const std::string& stackTrace) {
  report(title, message, stackTrace);
}

void BuglyTool::report(const std::string& name, const std::string& message, const std::string& stackTrace) {
  SetExtrasData();
  const codec::Json body{{"kind", "script"},       {"category", kScriptExceptionCategory},
                         {"name", name},           {"message", message},
                         {"stack", stackTrace},    {"version", version_},
                         {"user", userId_},        {"appId", appId_},
                         {"context", sceneData_}};
  StartOnMain(post(CrashEndpoint(), body.dump()), "BuglyTool");
}

}  // namespace ashen
