// The crash reports the fatal-signal handler left in the document folder: the next launch sends
// each whole one to the crash endpoint and removes it once the endpoint acknowledged it (2xx);
// a file that is cut short or not a report is removed unsent.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ashen {

class CrashReports {
 public:
  static constexpr std::string_view kFolderName = "CrashReports";

  // The document folder's report folder, created when missing.
  static std::filesystem::path Folder();
  // Where this run's handler writes, should it crash: a name no earlier run used.
  static std::filesystem::path PathForThisRun();
  // Starts one fire-and-forget post per whole report found; `appId` goes with each.
  static void SendPending(const std::string& endpoint, const std::string& appId);
};

}  // namespace ashen
