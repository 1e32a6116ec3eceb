// AIHelpTool: the customer-support service, reached through the host. Its callbacks (service
// started, unread-count reports) come back from the host to the scene object "SDKHelper".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/lua/class_info.h"

namespace ashen {

class AIHelpTool {
 public:
  // The support service's native methods and the callbacks the host sends back.
  static constexpr std::string_view kInit = "supportInit";
  static constexpr std::string_view kInitializedCallback = "OnSupportInitialized";
  static constexpr std::string_view kUnreadCountCallback = "OnSupportUnreadCount";
  static constexpr std::string_view kLoginIssuesStory = "LoginIssues";
  static constexpr std::int32_t kLastTab = 2147483647;

  static AIHelpTool& Instance();

  void InitAiHelp();
  void Init(const std::string& appKey, const std::string& domain, const std::string& appId,
            const std::string& language);
  void SetPushToken();
  void PollUnreadMessaging();
  void UpdateLanguage(const std::string& language);
  void UpdateUserInfo(const std::string& playerUid, const std::string& userName, const std::string& serverId,
                      const std::string& tags, bool syncCrm);
  void ShowFAQSection(const std::string& sectionId);
  void ShowFAQs();
  void ShowSingleFAQ(const std::string& faqId);
  void ShowConversation(std::int32_t level, const std::string& welcome);
  // A human-support conversation about login issues.
  static void ShowConversation(const std::string& welcome);
  static void ShowConversationBot(const std::string& welcome);
  static void ShowOperationElvaOP(std::int32_t level, const std::string& title, const std::string& welcome);
  void UnInit();

  // The host's callbacks.
  void OnInitialized();
  // The unread count as text; anything but a whole number is ignored.
  void OnUnreadCount(const std::string& count);
};

const lua::ClassInfo& LuaClassOf(const AIHelpTool*);

}  // namespace ashen
