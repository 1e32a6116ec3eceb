// OrvSdkTool: the publisher SDK's calls as Lua and the framework make them. Each operation
// invokes one native method with its arguments in the SDK's order; answers come back as JSON to
// OrvaneSDKEventHandler. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/lua/class_info.h"

namespace ashen {

// All operations are static, so neither Lua nor C++ needs an object to call them. The Lua names
// are separate strings in the member table, so a new operation reaches Lua only when it is added
// there as well.
class OrvSdkTool {
 public:
  // Instance, ChooseOperation and ChooseGameId are absent from the Lua table and serve C++ callers
  // alone.
  static OrvSdkTool& Instance();

  // The start after a successful foreground update check: debug mode, operation, listener,
  // then the three native calls.
  static void Init();
  // Init returns no result. OrvaneSDKEventHandler records the outcome when onInitSuccess or
  // onInitFailed arrives.
  static bool IsInited();
  // The operation and game id the start chooses, from the stage and the check's formal server.
  static std::string ChooseOperation();
  static std::string ChooseGameId();

  static void setDebug(bool on);
  // OrvaneSDK names the operations, and their case differs: "Release" and "Beta", but "formal" and
  // "advance". Pass those constants rather than retyped text.
  static void setOperation(const std::string& operation);
  // The channel is plain text such as OrvaneSDK::FACEBOOK ("facebook"), so the compiler cannot
  // catch a misspelled one.
  static void Login(const std::string& channel);
  static void Bind(const std::string& channel);
  static void Unbind(const std::string& channel);
  static void LoginNewAccount();
  static void VerifyAccount(const std::string& channel);
  static void LoadBindInfo(const std::string& accountId);
  // The bool comes straight back to the caller, unlike the void CheckBind queries below, which
  // have no return value to read.
  static bool IsBindAccount(const std::string& channel);
  // Four neighbouring arguments share one type, so a swapped email and password still compile;
  // keep the order account, email, password, code.
  static void BindEmail(const std::string& account, const std::string& email, const std::string& password,
                        const std::string& code);
  static void GetEmailCode(const std::string& email, const std::string& language);
  static void VerifyEmailCode(const std::string& email, const std::string& code);
  static void CheckBindEmailStatus(const std::string& accountId);
  static void CheckBindAccountStatus(const std::string& email);
  static void LoginByEmail(const std::string& email, const std::string& password);
  static void updatePwdbyEmail(const std::string& authToken, const std::string& password);
  static void KQExitLogin();
  static void UpdateRoleInfo(const std::string& languageCode, const std::string& headBase64);
  static void KQUpdateRoleInfo(std::int32_t rolePower, const std::string& serverName, const std::string& experience,
                               const std::string& partyId, const std::string& partyName, std::int32_t roleCreateTime,
                               std::int32_t vipLevel, const std::string& type);
  // Carries a single key and value; TrackRichEvent takes its details as one JSON text instead.
  static void trackEvent(const std::string& channel, const std::string& eventName, const std::string& key,
                         const std::string& value);
  static void TrackRichEvent(const std::string& channel, const std::string& eventName, const std::string& jsonInfo);
  static void getFireBaseToken();
  static std::string GetSDKVersion();
  static std::string GetUserId();
  static std::string GetDeviceId();
  static std::string GetDeviceManuf();
  static std::string GetDeviceModel();
  static std::string GetAdId();
  static std::string GetAppsflyerID();
  static std::string GetOpenAppUrl();
  static void ShowToast(const std::string& message);
  static void UploadFile(const std::string& path);
  static void SelectAvatar(bool useCamera, const std::string& size);
  static void CallSDKShare(const std::string& url);
  static void CopyData(const std::string& text);
  static void NeedShowLoginLoading(bool show);
  static void loadQuestionData(const std::string& json);
  static void openQuesitonWeb();
  static void InitAdSDK();
  // Returns nothing. Code that needs the answer at once can call OrvaneSDK::ISSupportASTC, which
  // returns a bool.
  static void CheckDeviceSupportASTC();
  static void ReqPermission(const std::string& permission, std::int32_t requestCode);
  static void ShowAlbumDialog();
  static void OpenDMA(const std::string& userProtocolUrl, const std::string& privacyProtocolUrl,
                      bool needSecondaryPopup);
  static bool OpenURL(const std::string& url);
  static void RequestIDFA();
  static void SaveScoreToGameCenter(const std::string& id, std::int64_t score);
  static void SaveAchievmentToGameCenter(const std::string& id, double percent);
  static void SaveEmailToFirebase(const std::string& email);
};

// The pointer only selects the overload by its type, so a null pointer of that type is enough.
const lua::ClassInfo& LuaClassOf(const OrvSdkTool*);

}  // namespace ashen
