// The Lua surface of BuglyTool: the singleton's operations as functions of the class.
#include "sdk/bugly_tool.h"

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

void initBuglySDK() { BuglyTool::Instance().InitBuglySDK(); }
void setUserId(const std::string& id) { BuglyTool::Instance().SetUserId(id); }
void setExtrasData() { BuglyTool::Instance().SetExtrasData(); }
void reportLuaException(const std::string& message, const std::string& stack) {
  BuglyTool::Instance().ReportLuaException(message, stack);
}
void reportLuaError(const std::string& title, const std::string& message, const std::string& stack) {
  BuglyTool::Instance().ReportLuaError(title, message, stack);
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const BuglyTool*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&initBuglySDK>("InitBuglySDK"),
      lua::Function<&setUserId>("SetUserId"),
      lua::Function<&setExtrasData>("SetExtrasData"),
      lua::Function<&reportLuaException>("ReportLuaException"),
      lua::Function<&reportLuaError>("ReportLuaError"),
  };
  static constexpr lua::ClassInfo kClass{"BuglyTool", kMembers};
  return kClass;
}

}  // namespace ashen
