/*
 * Turns SDK operations into named calls on the native SDK through OrvaneSDK. Init starts things
 * off: it picks the operation and game id from the server and gate state, then sends the opening
 * requests. The other methods mostly forward their arguments, with role and account data taken
 * from ReportExtrasData where needed. Method names and argument lists are plain data here, so the
 * compiler cannot check them against the native side; change a name, an order or a type only
 * together with its receiver.
 */
#include "sdk/orv_sdk_tool.h"

#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "sdk/orv_channel.h"
#include "sdk/orv_const.h"
#include "sdk/orv_sdk_log.h"
#include "sdk/orvane_sdk.h"
#include "sdk/orvane_sdk_event_handler.h"
#include "sdk/report_extras_data.h"
#include "sdk/sdk_state.h"

namespace ashen {
namespace {

constexpr std::string_view kReviewServer = "examine";

// Reads the version state at each call, so the answer follows a later change of FormalServer.
bool isReviewServer() { return GameVersion::state().FormalServer == kReviewServer; }

// The native "track" method of a tracking channel; empty for a channel the bridge ignores.
std::string_view trackMethodOf(const std::string& channel) {
  // The match is exact, capitals included: "AppsFlyer" finds its method, "appsflyer" gets the
  // empty result.
  if (channel == OrvChannel::APPSFLYER) return "trackEvent";
  if (channel == OrvChannel::FIREBASE) return "requestFireBaseEvent";
  return {};
}

}  // namespace

OrvSdkTool& OrvSdkTool::Instance() {
  // Built on the first call; C++ guarantees that concurrent first calls still build only one.
  static OrvSdkTool instance;
  return instance;
}

std::string OrvSdkTool::ChooseOperation() {
  // Tested before the gates, so a production gate on the review server gives RELEASE and not
  // FORMAL.
  if (isReviewServer()) return std::string(OrvaneSDK::RELEASE);
  if (GateConfig::IsProduction()) return std::string(OrvaneSDK::FORMAL);
  if (GateConfig::IsStaging()) return std::string(OrvaneSDK::ADVANCE);
  if (GateConfig::IsDev()) return std::string(OrvaneSDK::BETA);
  // Also the answer when none of the gates above holds.
  return std::string(OrvaneSDK::RELEASE);
}

std::string OrvSdkTool::ChooseGameId() {
  // The review server outranks the edition: a Taiwan build there gets the review id. Below it the
  // first matching edition wins, so the order of the tests matters if two can hold at once.
  if (isReviewServer()) return OrvConst::AndroidReviewGameId();
  if (GateConfig::IsTaiwan()) return OrvConst::TaiwanAndroidGameId();
  if (GateConfig::IsHuaWei()) return OrvConst::HuaWeiGameId();
  if (GateConfig::IsJapan()) return OrvConst::JapanAndroidGameId();
  return OrvConst::AndroidGameId();
}

// Sends its requests and returns without reporting their outcome; IsInited tells whether
// initialization has succeeded.
void OrvSdkTool::Init() {
  OrvSDKLog::Log("Init start");
  // Debug mode is off for both the production and the master gate and on for the others.
  setDebug(!(GateConfig::IsProduction() || GateConfig::IsMaster()));
  const std::string operation = ChooseOperation();
  // The result is dropped: the call is there so that the handler exists before the requests below
  // go out.
  OrvaneSDKEventHandler::Instance();
  OrvaneSDK::Call("requestCountryCode", {std::string()});
  OrvaneSDK::Call("requestABServer", {operation});
  OrvaneSDK::Call("requestInit", {ChooseGameId(), OrvConst::Channel(), false});
}

// Init does not set this flag itself, so a return from Init is no proof that the SDK is ready.
bool OrvSdkTool::IsInited() { return sdkState().initedSucess; }

// The switch travels as text, "1" for on and "2" for off, not as a bool.
void OrvSdkTool::setDebug(bool on) { OrvaneSDK::Call("requestDebug", {std::string(on ? "1" : "2")}); }
// The same request Init makes with ChooseOperation's result, here with the caller's own value.
void OrvSdkTool::setOperation(const std::string& operation) { OrvaneSDK::Call("requestABServer", {operation}); }
// Like the account calls after it, this returns nothing, so the caller cannot tell success from
// failure by the call alone.
void OrvSdkTool::Login(const std::string& channel) { OrvaneSDK::Call("requestLogin", {channel}); }
void OrvSdkTool::Bind(const std::string& channel) { OrvaneSDK::Call("requestBind", {channel}); }
void OrvSdkTool::Unbind(const std::string& channel) { OrvaneSDK::Call("requestUnBind", {channel}); }
void OrvSdkTool::LoginNewAccount() { OrvaneSDK::Call("requestLoginNewAccount"); }
void OrvSdkTool::VerifyAccount(const std::string& channel) { OrvaneSDK::Call("verifyAccount", {channel}); }
void OrvSdkTool::LoadBindInfo(const std::string& accountId) { OrvaneSDK::Call("requestBindInfo", {accountId}); }

// Each known channel has its own native query. Others, such as "apple" and "tourist", give false
// without asking the SDK, so false does not prove that the account is unbound.
bool OrvSdkTool::IsBindAccount(const std::string& channel) {
  if (channel == OrvChannel::FACEBOOK) return OrvaneSDK::CallBool("requestIsBindFaceBook");
  if (channel == OrvChannel::GOOGLE) return OrvaneSDK::CallBool("requestIsBindGoogle");
  if (channel == OrvChannel::VK) return OrvaneSDK::CallBool("requestIsBindVK");
  return false;
}

void OrvSdkTool::BindEmail(const std::string& account, const std::string& email, const std::string& password,
                           const std::string& code) {
  OrvaneSDK::Call("bindEmail", {account, email, password, code});
}
void OrvSdkTool::GetEmailCode(const std::string& email, const std::string& language) {
  OrvaneSDK::Call("getEmailCode", {email, language});
}
void OrvSdkTool::VerifyEmailCode(const std::string& email, const std::string& code) {
  OrvaneSDK::Call("verifyEmailCode", {email, code});
}
void OrvSdkTool::CheckBindEmailStatus(const std::string& accountId) {
  OrvaneSDK::Call("checkBindEmailStatus", {accountId});
}
void OrvSdkTool::CheckBindAccountStatus(const std::string& email) { OrvaneSDK::Call("checkBindAccountStatus", {email}); }
void OrvSdkTool::LoginByEmail(const std::string& email, const std::string& password) {
  OrvaneSDK::Call("requestEmailLogin", {email, password});
}
void OrvSdkTool::updatePwdbyEmail(const std::string& authToken, const std::string& password) {
  OrvaneSDK::Call("requestUpdatePwd", {authToken, password});
}
void OrvSdkTool::KQExitLogin() { OrvaneSDK::Call("exitLogin"); }

// The account id goes twice: as the SDK's account and as the game's.
void OrvSdkTool::UpdateRoleInfo(const std::string& languageCode, const std::string& headBase64) {
  const std::string account = ReportExtrasData::AccountId();
  // GetDeviceId makes a native call of its own, which finishes before updateUserInfo is sent.
  OrvaneSDK::Call("updateUserInfo", {languageCode, account, account, ReportExtrasData::RoleId(),
                                     ReportExtrasData::ServerId(), ReportExtrasData::UserName(), headBase64,
                                     GetDeviceId()});
}

void OrvSdkTool::KQUpdateRoleInfo(std::int32_t rolePower, const std::string& serverName, const std::string& experience,
                                  const std::string& partyId, const std::string& partyName,
                                  std::int32_t roleCreateTime, std::int32_t vipLevel, const std::string& type) {
  // The types are part of the call: the base level goes as text, rolePower and vipLevel as 32-bit
  // integers, and the creation time widened to 64 bits.
  OrvaneSDK::Call("updateRoleInfo",
                  {std::to_string(ReportExtrasData::BaseLevel()), ReportExtrasData::RoleId(), rolePower,
                   ReportExtrasData::ServerId(), serverName, ReportExtrasData::UserName(), experience, partyId,
                   partyName, static_cast<std::int64_t>(roleCreateTime), vipLevel, type});
}

void OrvSdkTool::trackEvent(const std::string& channel, const std::string& eventName, const std::string& key,
                            const std::string& value) {
  // An unknown channel is skipped without a log line. TrackRichEvent uses the same native names
  // with two arguments instead of three, so the argument count tells the two forms apart.
  const std::string_view method = trackMethodOf(channel);
  if (!method.empty()) OrvaneSDK::Call(method, {eventName, key, value});
}

void OrvSdkTool::TrackRichEvent(const std::string& channel, const std::string& eventName, const std::string& jsonInfo) {
  const std::string_view method = trackMethodOf(channel);
  // jsonInfo is forwarded as it stands; it is not parsed or checked here.
  if (!method.empty()) OrvaneSDK::Call(method, {eventName, jsonInfo});
}

void OrvSdkTool::getFireBaseToken() { OrvaneSDK::Call("getFireBaseToken"); }
// CallString hands the native answer straight back, as do the getters after it; getFireBaseToken
// above returns nothing to its caller.
std::string OrvSdkTool::GetSDKVersion() { return OrvaneSDK::CallString("getSDKVersion"); }
std::string OrvSdkTool::GetUserId() { return OrvaneSDK::CallString("getUserId"); }
std::string OrvSdkTool::GetDeviceId() { return OrvaneSDK::CallString("getDeviceID"); }
std::string OrvSdkTool::GetDeviceManuf() { return OrvaneSDK::CallString("requestDeviceManuf"); }
std::string OrvSdkTool::GetDeviceModel() { return OrvaneSDK::CallString("requestDeviceModel"); }
std::string OrvSdkTool::GetAdId() { return OrvaneSDK::CallString("getAdId"); }
std::string OrvSdkTool::GetAppsflyerID() { return OrvaneSDK::CallString("getAppsFlyerId"); }
std::string OrvSdkTool::GetOpenAppUrl() { return OrvaneSDK::CallString("getOpenByUrl"); }
void OrvSdkTool::ShowToast(const std::string& message) { OrvaneSDK::Call("showMsg", {message}); }
void OrvSdkTool::UploadFile(const std::string& path) { OrvaneSDK::Call("uploadFile", {path}); }

void OrvSdkTool::SelectAvatar(bool useCamera, const std::string& size) {
  OrvSDKLog::Log("选择头像=" + size);
  // size fills two arguments, so a camera request with "200" sends "1", "200", "200"; without the
  // camera the first is "2".
  OrvaneSDK::Call("selectCustomImage", {std::string(useCamera ? "1" : "2"), size, size});
}

void OrvSdkTool::CallSDKShare(const std::string& url) { OrvaneSDK::Call("requestCallSDKShare", {url}); }
// Called as a native method that returns a bool; the value is not passed on to the caller.
void OrvSdkTool::CopyData(const std::string& text) { OrvaneSDK::CallBool("copy", {text}); }
void OrvSdkTool::NeedShowLoginLoading(bool show) { OrvaneSDK::Call("needShowLoginLoading", {show}); }
void OrvSdkTool::loadQuestionData(const std::string& json) { OrvaneSDK::Call("loadQuestionData", {json}); }
void OrvSdkTool::openQuesitonWeb() { OrvaneSDK::Call("requestOpenWebView"); }
void OrvSdkTool::InitAdSDK() { OrvaneSDK::Call("requestInitAdSDK"); }
// Asks the SDK wrapper first, then sends its answer on as the argument of supportASTC.
void OrvSdkTool::CheckDeviceSupportASTC() { OrvaneSDK::Call("supportASTC", {OrvaneSDK::ISSupportASTC()}); }
void OrvSdkTool::ReqPermission(const std::string& permission, std::int32_t requestCode) {
  OrvaneSDK::Call("requestPermisson", {permission, requestCode});
}
void OrvSdkTool::ShowAlbumDialog() { OrvaneSDK::Call("showPermissonDialog"); }
void OrvSdkTool::OpenDMA(const std::string& userProtocolUrl, const std::string& privacyProtocolUrl,
                         bool needSecondaryPopup) {
  OrvaneSDK::Call("openMDA", {userProtocolUrl, privacyProtocolUrl, needSecondaryPopup});
}

// The calls below have no counterpart on this platform.
bool OrvSdkTool::OpenURL(const std::string&) { return false; }
// This and the methods below have empty bodies and trigger nothing, so a caller must not wait for
// a result.
void OrvSdkTool::RequestIDFA() {}
void OrvSdkTool::SaveScoreToGameCenter(const std::string&, std::int64_t) {}
void OrvSdkTool::SaveAchievmentToGameCenter(const std::string&, double) {}
void OrvSdkTool::SaveEmailToFirebase(const std::string&) {}

}  // namespace ashen
