/*
 * Delivers reports from earlier runs and names the file for the current one. SendPending lists the
 * folder, reads each file with a size cap, drops what is not whole and starts one coroutine per
 * remaining report. The coroutine posts the text as JSON and deletes the file only after a 2xx
 * answer. The files themselves are the only record of what is still owed, so a failed post needs
 * no bookkeeping: a later SendPending finds the file again.
 */
#include "sdk/crash_reports.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "base/log.h"
#include "hotupdate/main_routines.h"
#include "platform/codec/json.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/web_request_wait.h"
#include "platform/fs/update_files.h"
#include "platform/web/web_client.h"
#include "resource/resource_module.h"
#include "sdk/crash_handler.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr web::WebLimits kUploadLimits{.timeout = 20s, .maxBytes = 16 * 1024, .stallLimit = 10s};

// Reads at most one byte past the largest report, so a huge file is never read whole.
std::optional<std::string> readReport(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(CrashReportFormat::kMaxBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A report shorter than the buffer ends the read early and sets the stream's fail bit, so gcount
  // decides the length, not the stream state.
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

// A failed removal is only logged. A whole report that stays is posted again by a later
// SendPending, so the endpoint may receive it twice.
void removeReport(const fs::path& file) {
  if (const std::error_code error = ResourceModule::DocumentFiles().Remove(file)) {
    Log::Warning("Crash report {0} could not be removed: {1}", file.filename().string(), error.message());
  }
}

// The parameters are taken by value so that they live in the coroutine's frame; SendPending's loop
// moves on while the request is still running.
engine::Routine upload(std::string endpoint, std::string body, fs::path file) {
  auto request = std::make_unique<web::WebRequest>(web::WebMethod::Post, std::move(endpoint), kUploadLimits);
  request->SetBody(std::move(body), "application/json");
  engine::Engine::Current().web().Send(*request);
  co_await engine::WaitForRequest(*request);
  const long status = request->responseCode();
  if (status < 200 || status >= 300) {
    Log::Warning("Crash report {0} not acknowledged ({1} {2}); kept for the next launch", file.filename().string(),
                 status, request->error());
    co_return;
  }
  Log::Info("Crash report {0} sent", file.filename().string());
  removeReport(file);
}

// The list is complete before the caller removes anything, so no file vanishes under the directory
// iterator.
std::vector<fs::path> reportFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  // With the error_code overload a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file(error) && entry.path().extension() == CrashReportFormat::kSuffix) {
      files.push_back(entry.path());
    }
  }
  return files;
}

}  // namespace

fs::path CrashReports::Folder() {
  const fs::path folder = engine::Application::persistentDataPath() / kFolderName;
  ResourceModule::DocumentFiles().CreateFolders(folder);
  return folder;
}

fs::path CrashReports::PathForThisRun() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  // Process 42 starting 5000 ms after the epoch gets crash-5000-42.crash; the process id separates
  // two runs that start in the same millisecond.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return Folder() /
         ("crash-" + std::to_string(millis) + "-" + std::to_string(::getpid()) + std::string(CrashReportFormat::kSuffix));
}

void CrashReports::SendPending(const std::string& endpoint, const std::string& appId) {
  for (const fs::path& file : reportFiles(Folder())) {
    const auto text = readReport(file);
    if (!text || !CrashReportFormat::IsWhole(*text)) {
      Log::Warning("Crash report {0} is cut short or not a report; removed unsent", file.filename().string());
      removeReport(file);
      continue;
    }
    const codec::Json body{{"kind", "native"}, {"file", file.filename().string()}, {"appId", appId}, {"report", *text}};
    // A log line cut in the ring may end inside a character: replaced, not refused.
    StartOnMain(upload(endpoint, body.dump(-1, ' ', false, codec::Json::error_handler_t::replace), file), "BuglyTool");
  }
}

}  // namespace ashen
