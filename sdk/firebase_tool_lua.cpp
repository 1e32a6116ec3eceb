// The Lua surface of FirebaseTool: the singleton's operations as functions of the class.
#include "sdk/firebase_tool.h"

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

// The binding is given free functions, so each wrapper fetches the singleton and passes the call
// on; scripts need no instance.
void setUseId(const std::string& id) { FirebaseTool::Instance().SetUseId(id); }
void setCustomKey(const std::string& key, const std::string& value) { FirebaseTool::Instance().SetCustomKey(key, value); }
void logCrashInfo(const std::string& tag, const std::string& text) { FirebaseTool::Instance().LogCrashInfo(tag, text); }
void initCustomKey() { FirebaseTool::Instance().InitCustomKey(); }

}  // namespace

const lua::ClassInfo& LuaClassOf(const FirebaseTool*) {
  // Init, RegisterLog, UnregisterLog and ReportException are not listed, so starting and stopping
  // the log forwarding stays with the C++ side.
  static constexpr lua::Member kMembers[] = {
      lua::Function<&setUseId>("SetUseId"),
      lua::Function<&setCustomKey>("SetCustomKey"),
      lua::Function<&logCrashInfo>("LogCrashInfo"),
      lua::Function<&initCustomKey>("InitCustomKey"),
  };
  static constexpr lua::ClassInfo kClass{"FirebaseTool", kMembers};
  return kClass;
}

}  // namespace ashen
