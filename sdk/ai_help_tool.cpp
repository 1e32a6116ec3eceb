#include "sdk/ai_help_tool.h"

#include "base/log.h"
#include "hotupdate/loading_tip.h"
#include "resource/util.h"
#include "sdk/orvane_android_bridge.h"
#include "sdk/sdk_helper.h"
#include "sdk/sdk_lua_events.h"
#include "sdk/sdk_settings.h"
#include "sdk/sdk_state.h"

namespace ashen {
namespace {

// The conversation kinds the support service knows.
constexpr std::string_view kHumanSupport = "human";
constexpr std::string_view kBot = "bot";
constexpr std::string_view kDefault = "default";

void showConversation(std::string_view kind, std::string_view story, const std::string& welcome,
                      bool alwaysShowHuman) {
  OrvaneAndroidBridge::Call("supportShowConversation",
                            {std::string(kind), std::string(story), welcome, alwaysShowHuman});
}

}  // namespace

AIHelpTool& AIHelpTool::Instance() {
  static AIHelpTool instance;
  return instance;
}

void AIHelpTool::InitAiHelp() {
  const SdkSettings& settings = SdkSettings::Current();
  Init(settings.SupportAppKey, settings.SupportDomain, settings.SupportAppIdAndroid, LoadingTip::GetSdkLan());
}

// The app key is a deployment secret the service does not need on this path: it is not passed.
void AIHelpTool::Init(const std::string&, const std::string& domain, const std::string& appId,
                      const std::string& language) {
  // The callbacks come to the helper's object.
  SDKHelper::Instance();
  OrvaneAndroidBridge::Call(kInit, {domain, appId, language});
}

void AIHelpTool::SetPushToken() {
  OrvaneAndroidBridge::Call("supportSetPushToken", {sdkState().FcmToken, std::string("firebase")});
}

void AIHelpTool::PollUnreadMessaging() { OrvaneAndroidBridge::Call("supportStartUnreadPolling"); }

void AIHelpTool::UpdateLanguage(const std::string& language) {
  OrvaneAndroidBridge::Call("supportUpdateLanguage", {language});
}

void AIHelpTool::UpdateUserInfo(const std::string& playerUid, const std::string& userName,
                                const std::string& serverId, const std::string& tags, bool syncCrm) {
  OrvaneAndroidBridge::Call("supportUpdateUserInfo", {playerUid, userName, serverId, tags, syncCrm});
}

// FAQ pages never offer the conversation entry.
void AIHelpTool::ShowFAQSection(const std::string& sectionId) {
  OrvaneAndroidBridge::Call("supportShowFAQSection", {sectionId, false});
}
void AIHelpTool::ShowFAQs() { OrvaneAndroidBridge::Call("supportShowFAQs", {false}); }
void AIHelpTool::ShowSingleFAQ(const std::string& faqId) {
  OrvaneAndroidBridge::Call("supportShowSingleFAQ", {faqId, false});
}

void AIHelpTool::ShowConversation(std::int32_t level, const std::string& welcome) {
  if (level == 2) {
    showConversation(kHumanSupport, "", welcome, true);
  } else if (level == 1) {
    showConversation(kBot, "", welcome, true);
  } else {
    showConversation(kDefault, "", welcome, false);
  }
}

void AIHelpTool::ShowConversation(const std::string& welcome) {
  showConversation(kHumanSupport, kLoginIssuesStory, welcome, true);
}

void AIHelpTool::ShowConversationBot(const std::string& welcome) {
  showConversation(kBot, kLoginIssuesStory, welcome, true);
}

void AIHelpTool::ShowOperationElvaOP(std::int32_t level, const std::string& title, const std::string& welcome) {
  if (level > 50) {
    OrvaneAndroidBridge::Call("supportShowOperation", {kLastTab, title, welcome, true});
  } else {
    OrvaneAndroidBridge::Call("supportShowOperation", {std::int32_t{0}, std::string(), std::string(), false});
  }
}

void AIHelpTool::UnInit() {
  sdkState().UnreadMsgNum = 0;
  OrvaneAndroidBridge::Call("supportResetUserInfo");
}

void AIHelpTool::OnInitialized() { SetPushToken(); }

void AIHelpTool::OnUnreadCount(const std::string& count) {
  const auto unread = Util::Int(count);
  if (!unread) return;
  Log::Info("Support unread messages: {0}", *unread);
  sdkState().UnreadMsgNum = *unread;
  RaiseSdkLuaEvent("GMOnMessage", std::int64_t{*unread});
}

}  // namespace ashen
