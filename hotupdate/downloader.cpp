#include "hotupdate/downloader.h"

#include "base/log.h"
#include "hotupdate/download_task.h"
#include "hotupdate/space_check.h"
#include "platform/engine/engine.h"
#include "resource/resource_module.h"

namespace ashen::Orvane {
namespace {

namespace fs = std::filesystem;

constexpr double kRetryDelaySeconds = 1.0;
// A file kept from an earlier launch is hashed again before it is used; this many bytes of them
// a frame at most, so that the loading screen keeps moving over a large update.
constexpr std::int64_t kReuseBytesPerFrame = 16 * 1024 * 1024;

// The host of the awaiting routine, without suspending it.
struct CurrentHost {
  engine::Component* host = nullptr;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(engine::Routine::Handle routine) noexcept {
    host = routine.promise().host;
    return false;
  }
  engine::Component* await_resume() const noexcept { return host; }
};

}  // namespace

Downloader::Downloader(std::int32_t maxDownload, std::string writePrefix, const HotUpdateSettings& settings)
    : MaxDownload(maxDownload),
      WritePrefix(std::move(writePrefix)),
      settings_(settings),
      staged_(StagedUpdate::DocumentRoot(), *settings.files, settings.flushBeforeInstall) {}

Downloader::Downloader(std::int32_t maxDownload, const std::vector<FileVersion>& files, ProgressCallback progress,
                       std::string writePrefix, const HotUpdateSettings& settings, HotUpdateView& view)
    : Downloader(maxDownload, std::move(writePrefix), settings) {
  view_ = &view;
  queue_.Assign(files);
  TotalCount = static_cast<std::int32_t>(files.size());
  Progress = std::move(progress);
}

void Downloader::AddTask(FileVersion file) {
  TotalSize += file.Size;
  ++TotalCount;
  queue_.Add(std::move(file));
}

std::string Downloader::TargetPath(const FileVersion& file) const {
  return ResourceModule::DocumentPath() + WritePrefix + "/" + ResourceModule::BundlesPathRelative() + file.Name;
}

engine::Routine Downloader::Start(bool isDaemon) {
  engine::Component* host = co_await CurrentHost{};
  co_await runPasses(isDaemon, host);
  if (!arrived_) co_return;
  // Files that verified are not downloaded again when their installation fails: the moves are
  // retried one second apart, as a failed pass is.
  co_await staged_.Install(*view_,
                           [](const std::string& error) { Log::Warning("UpdateRes not installed: {0}", error); });
  complete_ = staged_.Installed();
}

engine::Routine Downloader::runPasses(bool isDaemon, engine::Component* host) {
  // Only the first pass can be a daemon's; the retries are one-shot passes.
  for (bool daemon = isDaemon;; daemon = false) {
    bool room = true;
    if (!daemon) co_await waitForSpace(room);
    if (!room) co_return;
    auto pass = std::make_shared<Pass>();
    co_await runPass(daemon, host, pass);
    if (FinishedCount == TotalCount) {
      arrived_ = true;
      co_return;
    }
    Log::Warning("UpdateRes not complete! remaining: {0}", TotalCount - FinishedCount);
    if (pass->failed.empty()) co_return;
    Log::Warning("UpdateRes not complete! remainingFile: {0}", pass->failed.front().Name);
    queue_.Assign(std::move(pass->failed));
    if (!pass->blocked) {
      co_await engine::WaitForSeconds(kRetryDelaySeconds);
      continue;
    }
    // Fetching again cannot help while the cause stands: the player says when it is gone.
    const auto shortfall = *pass->blocked == BlockedWrite::NoSpace ? spaceShortfall() : std::nullopt;
    const std::string alert = shortfall ? SpaceShortfallAlert(*shortfall) : BlockedWriteAlert(*pass->blocked);
    Log::Warning("UpdateRes waits for the player: {0}", alert);
    if (!view_->IsOpen()) co_return;
    co_await view_->AlertRetry(alert);
  }
}

std::optional<SpaceShortfall> Downloader::spaceShortfall() const {
  return FindSpaceShortfall(*settings_.files, StagedUpdate::DocumentRoot(), queue_.Files(),
                            [this](const FileVersion& file) { return fs::path(TargetPath(file)).lexically_normal(); });
}

engine::Routine Downloader::waitForSpace(bool& room) {
  while (const auto shortfall = spaceShortfall()) {
    const std::string alert = SpaceShortfallAlert(*shortfall);
    Log::Warning("UpdateRes waits for the player: {0}", alert);
    room = view_->IsOpen();
    if (!room) co_return;
    co_await view_->AlertRetry(alert);
  }
}

engine::Routine Downloader::runPass(bool isDaemon, engine::Component* host, std::shared_ptr<Pass> pass) {
  TotalCount = static_cast<std::int32_t>(queue_.Size());
  FinishedCount = 0;
  TotalSize += queue_.Bytes();
  downloading = 0;

  while (true) {
    // A one-shot pass starts nothing more once a write is blocked; the rest waits for the next.
    if (pass->blocked && !isDaemon) {
      queue_.MoveAllTo(pass->failed);
    }
    if (queue_.Empty() && downloading == 0) {
      if (!isDaemon) break;
      co_await engine::WaitForSeconds(kRetryDelaySeconds);
    }
    reuseKept(isDaemon);
    if (!queue_.Empty() && downloading < MaxDownload) startNext(*host, pass, isDaemon);
    co_await engine::NextFrame();
  }
}

void Downloader::reuseKept(bool isDaemon) {
  for (std::int64_t hashed = 0; !queue_.Empty() && hashed < kReuseBytesPerFrame;) {
    const FileVersion& next = queue_.Front();
    if (!staged_.Reuse(fs::path(TargetPath(next)).lexically_normal(), next.MD5)) return;
    const FileVersion file = queue_.PopFront();
    hashed += file.Size;
    FinishedSize += file.Size;
    fileArrived(file, isDaemon);
  }
}

void Downloader::startNext(engine::Component& host, const std::shared_ptr<Pass>& pass, bool isDaemon) {
  FileVersion file = queue_.PopFront();
  ++downloading;
  engine::Engine::Current().routines().Start(&host, downloadFile(std::move(file), pass, isDaemon));
}

engine::Routine Downloader::downloadFile(FileVersion file, std::shared_ptr<Pass> pass, bool isDaemon) {
  DownloadTask task(file, TargetPath(file), settings_);
  co_await task.Start([this, &task](std::int64_t increment) {
    if (Progress) Progress(*this);
    if (onFileProgress_) {
      onFileProgress_(task.RemoteFile.Name, task.RemoteFile.Size > 0
                                                ? static_cast<float>(task.DownloadedSize) / static_cast<float>(task.RemoteFile.Size)
                                                : 1.0f);
    }
    FinishedSize += increment;
  });
  --downloading;
  if (task.Success) {
    staged_.AddVerified(fs::path(task.WriteTo).lexically_normal(), file.MD5);
    fileArrived(file, isDaemon);
    co_return;
  }
  FinishedSize -= task.DownloadedSize;
  if (Progress) Progress(*this);
  Log::Error("UpdateRes failed: {0} err: {1}", file.Name, task.Error);
  if (const auto blocked = task.blocked()) pass->blocked = blocked;
  pass->failed.push_back(std::move(file));
}

void Downloader::fileArrived(const FileVersion& file, bool isDaemon) {
  // A daemon's files are wanted one by one, as each arrives.
  if (isDaemon) staged_.Commit();
  ++FinishedCount;
  if (Progress) Progress(*this);
  if (onFileDownloaded_) onFileDownloaded_(file.Name);
}

}  // namespace ashen::Orvane
