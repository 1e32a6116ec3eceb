#include "hotupdate/background/download_task.h"

#include <exception>
#include <limits>
#include <utility>

#include "base/log.h"
#include "platform/web/web_client.h"
#include "platform/web/web_request.h"

namespace ashen::GameEngine::Download {
namespace {

// Sizes are 32-bit: a body of unknown length may not outgrow what a size can say.
constexpr std::uint64_t kLargestBody = std::numeric_limits<std::int32_t>::max();

// A resource may be large and the link slow, so no total time fits every file: a server that
// sends nothing for the stall limit has gone, and the attempt fails. A body longer than
// expected cannot be the resource and is cut where it passes the expected size.
web::WebLimits AttemptLimits(std::int32_t totalSize, std::chrono::milliseconds stallLimit) {
  return {.timeout = web::TimeLimit::Unlimited(),
          .maxBytes = totalSize >= 0 ? static_cast<std::uint64_t>(totalSize) : kLargestBody,
          .stallLimit = stallLimit};
}

template <typename Call>
void CallScript(const Call& call) {
  try {
    call();
  } catch (const std::exception& error) {
    Log::Error("{0}", error.what());
  }
}

}  // namespace

DownloadTask::DownloadTask(DownloadTaskInfo info)
    : SaveName(std::move(info.saveName)),
      BundleName(std::move(info.bundleName)),
      _resUrl(std::move(info.resUrl)),
      _md5(std::move(info.md5)),
      _totalSize(info.totalSize),
      _errorCount(info.errorCount),
      _callback(std::move(info.callback)),
      _process(std::move(info.process)) {}

DownloadTask::~DownloadTask() { Release(); }

bool DownloadTask::Begin(std::span<std::byte> buffer, const AttemptSettings& settings, web::WebClient& client,
                         DownloadHandler::PercentEvent onPercent, DownloadHandler::FinishEvent onFinish) {
  _buffIntPtr = buffer;
  _downloadHandler = std::make_shared<DownloadHandler>(SaveName, settings.root, settings.tempFolder + SaveName, _totalSize, _md5,
                                                       buffer, *settings.files);
  if (!_downloadHandler->opened()) {
    Log::Warning("download {0}: the temporary file cannot be written", SaveName);
    _downloadHandler.reset();
    return false;
  }
  _www = std::make_unique<web::WebRequest>(web::WebMethod::Get, _resUrl, AttemptLimits(_totalSize, settings.stallLimit));
  _www->SetDownloadHandler(_downloadHandler->TakeReceiver());
  _downloadHandler->EventDownPercent = std::move(onPercent);
  _downloadHandler->EventDownFinish = std::move(onFinish);
  client.Send(*_www);
  IsDowning = true;
  _disposed = false;
  return true;
}

// The handler's events may abort the attempt or finish the task: neither the request nor the
// task is touched once they have run.
void DownloadTask::Deliver() {
  if (!_www || !_downloadHandler) return;
  const std::shared_ptr<DownloadHandler> handler = _downloadHandler;
  handler->Deliver(*_www);
}

void DownloadTask::SkipUndelivered() {
  if (_downloadHandler) _downloadHandler->SkipUndelivered();
}

void DownloadTask::AbortAttempt() {
  if (_www) _www->Abort();
  if (_downloadHandler) _downloadHandler->Abort();
  _www.reset();
  _downloadHandler.reset();
  _buffIntPtr = {};
  IsDowning = false;
}

double DownloadTask::fraction() const { return _downloadHandler ? _downloadHandler->DownPercent : 0.0; }

bool DownloadTask::ReportResult(bool success) {
  const std::int32_t allowed = _errorCount--;
  return success || allowed == 1;
}

void DownloadTask::CallBack(bool success) const {
  if (_callback) CallScript([&] { _callback(success); });
}

void DownloadTask::Process(double fraction) const {
  if (_process) CallScript([&] { _process(BundleName, fraction); });
}

void DownloadTask::Release() {
  AbortAttempt();
  _disposed = true;
  _resUrl.clear();
  _md5.clear();
  _callback = nullptr;
  _process = nullptr;
}

}  // namespace ashen::GameEngine::Download
