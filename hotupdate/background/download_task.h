// DownloadTask: one resource that the Lua scripts asked the background download manager for, with
// its order value, its allowed attempts and its two Lua callbacks, and the attempt in flight (the
// request, its receiver and the pooled buffer it writes through). Not the hot update's task of the
// same name: this one belongs to the manager and never reaches Lua as an object.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "hotupdate/background/download_handler.h"
#include "platform/fs/update_files.h"

namespace ashen::web {
class WebClient;
class WebRequest;
}  // namespace ashen::web

namespace ashen::GameEngine::Download {

// The task description of a Lua table given to Enqueue.
struct DownloadTaskInfo {
  std::string saveName;
  std::string bundleName;
  std::string resUrl;
  std::string md5;
  // Negative: the response's declared length is used instead.
  std::int32_t totalSize = -1;
  std::int32_t errorCount = 1;
  std::function<void(bool success)> callback;
  std::function<void(const std::string& bundleName, double fraction)> process;
};

// How an attempt is made.
struct AttemptSettings {
  std::filesystem::path root;
  // The folder of the temporary files under the root, ending in '/'.
  std::string tempFolder;
  std::chrono::milliseconds stallLimit;
  files::UpdateFiles* files;
};

class DownloadTask {
 public:
  explicit DownloadTask(DownloadTaskInfo info);
  DownloadTask(const DownloadTask&) = delete;
  DownloadTask& operator=(const DownloadTask&) = delete;
  ~DownloadTask();

  std::string SaveName;
  std::string BundleName;
  float DownOrder = 0;
  bool IsDowning = false;

  // Starts an attempt from byte 0 through `buffer`, with the receiver's events handed to the
  // manager's handlers. False when the temporary file cannot be made: the attempt has failed.
  bool Begin(std::span<std::byte> buffer, const AttemptSettings& settings, web::WebClient& client,
             DownloadHandler::PercentEvent onPercent, DownloadHandler::FinishEvent onFinish);
  // Delivers what the attempt received since the last frame (see DownloadHandler::Deliver).
  void Deliver();
  // Drops the attempt's pieces that arrived while the manager was stopped.
  void SkipUndelivered();
  // Stops the attempt: once this returns the I/O thread has let go of the buffer.
  void AbortAttempt();
  // The fraction of the body the attempt has received.
  double fraction() const;
  std::span<std::byte> buffer() const { return _buffIntPtr; }

  // Counts one attempt; true when the task is finished: it succeeded, or it failed its last
  // allowed attempt. A task allowed 0 attempts or fewer is retried without end.
  bool ReportResult(bool success);
  // Lua's callbacks; a script error in one is logged and the manager goes on.
  void CallBack(bool success) const;
  void Process(double fraction) const;
  void Release();

  bool disposed() const { return _disposed; }

 private:
  std::string _resUrl;
  std::string _md5;
  std::int32_t _totalSize;
  std::int32_t _errorCount;
  std::function<void(bool)> _callback;
  std::function<void(const std::string&, double)> _process;
  std::unique_ptr<web::WebRequest> _www;
  // Shared so that a delivery keeps its receiver while a Lua callback aborts the attempt.
  std::shared_ptr<DownloadHandler> _downloadHandler;
  bool _disposed = false;
  std::span<std::byte> _buffIntPtr;
};

}  // namespace ashen::GameEngine::Download
