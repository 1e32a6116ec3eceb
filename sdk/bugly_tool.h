// BuglyTool: crash reporting. The start configures the reported version and the report context
// (the scene data), installs the fatal-signal handler (crash_handler.h) and sends the reports
// earlier runs left; Lua errors are sent at once to the crash endpoint.
#pragma once

#include <map>
#include <string>

#include "platform/lua/class_info.h"

namespace ashen {

class BuglyTool {
 public:
  static constexpr std::string_view VersionFileName = "version.txt";
  static constexpr std::string_view kCrashPath = "/sulog/crash";

  static BuglyTool& Instance();

  void InitBuglySDK();
  void SetUserId(const std::string& id);
  void SetExtrasData();
  void ReportLuaException(const std::string& message, const std::string& stackTrace);
  void ReportLuaError(const std::string& title, const std::string& message, const std::string& stackTrace);

  // The crash endpoint: the setting, or the gate's own.
  static std::string CrashEndpoint();
  const std::map<std::string, std::string>& sceneData() const { return sceneData_; }
  const std::string& version() const { return version_; }

 private:
  void renderCrashContext() const;
  void report(const std::string& name, const std::string& message, const std::string& stackTrace);

  std::string version_;
  std::string userId_;
  std::string appId_;
  std::map<std::string, std::string> sceneData_;
};

const lua::ClassInfo& LuaClassOf(const BuglyTool*);

}  // namespace ashen
