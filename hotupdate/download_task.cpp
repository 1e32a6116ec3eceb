#include "hotupdate/download_task.h"

#include <filesystem>
#include <memory>

#include "base/log.h"
#include "hotupdate/staged_file_handler.h"
#include "hotupdate/staged_update.h"
#include "platform/engine/engine.h"
#include "platform/fs/safe_content_path.h"
#include "platform/web/web_client.h"
#include "resource/resource_module.h"
#include "resource/util.h"

namespace ashen::Orvane {
namespace {

namespace fs = std::filesystem;

constexpr long kFirstErrorStatus = 400;

std::optional<fs::path> CheckedTarget(const std::string& writeTo) {
  const fs::path root = StagedUpdate::DocumentRoot();
  const fs::path relative = fs::path(writeTo).lexically_normal().lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  return files::SafeContentPath::WritableTarget(root, relative.string());
}

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// A body longer than listed cannot be the listed file. A bundle may be hundreds of megabytes on
// a slow link, so no total time fits every file: the stall limit ends a dead transfer.
web::WebLimits transferLimits(const FileVersion& file, const HotUpdateSettings& settings) {
  return {.timeout = web::TimeLimit::Unlimited(),
          .maxBytes = static_cast<std::uint64_t>(std::max<std::int64_t>(file.Size, 0)),
          .stallLimit = settings.stallLimit};
}

}  // namespace

DownloadTask::DownloadTask(FileVersion remoteFile, std::string writeTo, const HotUpdateSettings& settings)
    : RemoteFile(std::move(remoteFile)), WriteTo(std::move(writeTo)), settings_(settings) {}

engine::Routine DownloadTask::Start(std::function<void(std::int64_t)> progress) {
  fs::path staging;
  auto file = openStaging(staging);
  if (!file) co_return;
  web::WebRequest request(web::WebMethod::Get, RemoteFile.Url, transferLimits(RemoteFile, settings_));
  auto handler =
      std::make_unique<StagedFileHandler>(std::move(file), *settings_.files, staging, settings_.flushBeforeInstall,
                                          settings_.digestWorkers);
  StagedFileHandler& body = *handler;
  request.SetDownloadHandler(std::move(handler));
  engine::Engine::Current().web().Send(request);

  std::int64_t reported = 0;
  while (!request.isDone()) {
    const float fraction = request.downloadProgress();
    if (fraction > 0) {
      DownloadedSize = static_cast<std::int64_t>(static_cast<double>(RemoteFile.Size) * static_cast<double>(fraction));
      if (DownloadedSize > reported) {
        progress(DownloadedSize - reported);
        reported = DownloadedSize;
      }
    }
    co_await engine::NextFrame();
  }
  progress(RemoteFile.Size - DownloadedSize);
  DownloadedSize = RemoteFile.Size;
  if (request.result() == web::WebRequestResult::Success) {
    // Here rather than a frame later, so that the download ends in the frame its transfer does.
    Success = verifyStaged(body.md5(), staging);
  } else if (request.responseCode() >= kFirstErrorStatus) {
    // An error status is the server's answer, whatever became of its error page.
    failTransfer(Format("http error: {0}", request.responseCode()));
  } else if (!body.error().empty()) {
    failWrite(body.error(), body.errorCode());
  } else {
    failTransfer(request.error());
  }
}

std::unique_ptr<files::UpdateFile> DownloadTask::openStaging(fs::path& staging) {
  const auto target = CheckedTarget(WriteTo);
  if (!target) {
    failWrite("unsafe path " + WriteTo, files::SafeContentPath::UnsafePathError());
    return nullptr;
  }
  if (const std::error_code error = settings_.files->CreateFolders(target->parent_path())) {
    failWrite(error.message(), error);
    return nullptr;
  }
  staging = files::SafeContentPath::StagingPath(*target);
  // A staging file left by an earlier attempt must not be hashed as this one's.
  settings_.files->Remove(staging);
  std::error_code error;
  auto file = settings_.files->OpenForWrite(staging, error);
  if (!file) {
    failWrite("open " + staging.string() + ": " + error.message(), error);
    return nullptr;
  }
  const auto listedSize = static_cast<std::uint64_t>(std::max<std::int64_t>(RemoteFile.Size, 0));
  if (const std::error_code reserveError = file->Reserve(listedSize)) {
    file.reset();
    settings_.files->Remove(staging);
    failWrite("write " + staging.string() + ": " + reserveError.message(), reserveError);
    return nullptr;
  }
  return file;
}

bool DownloadTask::verifyStaged(const std::string& md5, const fs::path& staging) {
  if (md5.empty()) {
    Log::Error("Write file failed: {0}, file not found", WriteTo);
    return false;
  }
  if (md5 != RemoteFile.MD5) {
    Log::Error("Write file failed: {0}, md5 not match", WriteTo);
    settings_.files->Remove(staging);
    return false;
  }
  return true;
}

void DownloadTask::failTransfer(std::string error) {
  Error = std::move(error);
  Log::Error("UpdateRes failed: {0} err: {1}", RemoteFile.Url, Error);
}

void DownloadTask::failWrite(std::string error, std::error_code code) {
  writeError_ = code;
  failTransfer(std::move(error));
}

bool DownloadTask::WriteFile(const std::string& writeTo, codec::ByteView data, std::string_view md5) {
  const auto target = CheckedTarget(writeTo);
  if (!target) {
    Log::Error("Write file failed: {0}, unsafe path", writeTo);
    return false;
  }
  StagedUpdate update(StagedUpdate::DocumentRoot());
  return update.Stage(*target, data, md5) && update.Commit() && CheckFile(writeTo, md5);
}

bool DownloadTask::CheckFile(const std::string& writeTo, std::string_view md5) {
  if (!Exists(writeTo)) {
    Log::Error("Write file failed: {0}, file not found", writeTo);
    return false;
  }
  if (Util::md5file(writeTo) != md5) {
    Log::Error("Write file failed: {0}, md5 not match", writeTo);
    return false;
  }
  return true;
}

}  // namespace ashen::Orvane
