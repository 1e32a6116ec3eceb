// The Lua surface of AIHelpTool: the singleton's operations as functions of the class.
#include "sdk/ai_help_tool.h"

#include "platform/lua/class_binding.h"
#include "sdk/sdk_state.h"

namespace ashen {
namespace {

AIHelpTool& tool() { return AIHelpTool::Instance(); }
void initAiHelp() { tool().InitAiHelp(); }
void init(const std::string& appKey, const std::string& domain, const std::string& appId, const std::string& lan) {
  tool().Init(appKey, domain, appId, lan);
}
void setPushToken() { tool().SetPushToken(); }
void pollUnreadMessaging() { tool().PollUnreadMessaging(); }
void updateLanguage(const std::string& language) { tool().UpdateLanguage(language); }
void updateUserInfo(const std::string& uid, const std::string& name, const std::string& serverId,
                    const std::string& tags, bool syncCrm) {
  tool().UpdateUserInfo(uid, name, serverId, tags, syncCrm);
}
void showFAQSection(const std::string& id) { tool().ShowFAQSection(id); }
void showFAQs() { tool().ShowFAQs(); }
void showSingleFAQ(const std::string& id) { tool().ShowSingleFAQ(id); }
void showConversation(std::int32_t level, const std::string& welcome) { tool().ShowConversation(level, welcome); }
void unInit() { tool().UnInit(); }

}  // namespace

const lua::ClassInfo& LuaClassOf(const AIHelpTool*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&initAiHelp>("InitAiHelp"),
      lua::Function<&init>("Init"),
      lua::Function<&setPushToken>("SetPushToken"),
      lua::Function<&pollUnreadMessaging>("PollUnreadMessaging"),
      lua::Function<&updateLanguage>("UpdateLanguage"),
      lua::Function<&updateUserInfo>("UpdateUserInfo"),
      lua::Function<&showFAQSection>("ShowFAQSection"),
      lua::Function<&showFAQs>("ShowFAQs"),
      lua::Function<&showSingleFAQ>("ShowSingleFAQ"),
      lua::Function<&showConversation, lua::Pick<void(const std::string&)>(&AIHelpTool::ShowConversation)>(
          "ShowConversation"),
      lua::Function<&AIHelpTool::ShowConversationBot>("ShowConversationBot"),
      lua::Function<&AIHelpTool::ShowOperationElvaOP>("ShowOperationElvaOP"),
      lua::Function<&unInit>("UnInit"),
      lua::StaticField<&sdkState, &SdkState::UnreadMsgNum>("UnreadMsgNum"),
  };
  static constexpr lua::ClassInfo kClass{"AIHelpTool", kMembers};
  return kClass;
}

}  // namespace ashen
