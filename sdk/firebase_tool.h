// FirebaseTool: crash logging through the publisher's native game helper. In production and
// staging builds (never the Kestrine edition) error lines of the log go to it, and the user id
// and custom keys follow the report context, once the publisher SDK has started.
#pragma once

#include <string>

#include "platform/lua/class_info.h"

namespace ashen {

class FirebaseTool {
 public:
  // Names the framework as the source of the forwarded errors.
  static constexpr std::string_view kLogLabel = "ClientFramework";

  static FirebaseTool& Instance();

  void Init();
  void RegisterLog();
  void UnregisterLog();
  void SetUseId(const std::string& id);
  void InitCustomKey();
  void SetCustomKey(const std::string& key, const std::string& value);
  void LogCrashInfo(const std::string& tag, const std::string& text);
  void ReportException() {}

 private:
  static bool forwarding();
};

const lua::ClassInfo& LuaClassOf(const FirebaseTool*);

}  // namespace ashen
