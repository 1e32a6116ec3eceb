// DownloadTask: fetches one listed file. The body streams into a staging file beside the
// target and is verified there; `Success` means the staging file matches the listed digest and
// waits to be moved into place with the rest of its update (StagedUpdate).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "hotupdate/blocked_write.h"
#include "hotupdate/file_version.h"
#include "hotupdate/hot_update_settings.h"
#include "platform/codec/bytes.h"
#include "platform/engine/routine.h"
#include "platform/lua/class_info.h"

namespace ashen::Orvane {

class DownloadTask {
 public:
  DownloadTask(FileVersion remoteFile, std::string writeTo, const HotUpdateSettings& settings = {});

  FileVersion RemoteFile;
  std::string WriteTo;
  std::int64_t DownloadedSize = 0;
  bool Success = false;
  std::string Error;

  // Fetches RemoteFile; `progress` receives each byte increment. The staging file is opened
  // and the listed size set aside before the request is sent, so that a target that cannot be
  // written fails the task without fetching anything.
  engine::Routine Start(std::function<void(std::int64_t)> progress);
  // Why the task failed, when it failed for a cause that fetching again cannot overcome.
  std::optional<BlockedWrite> blocked() const { return BlockedWriteOf(writeError_); }

  // Writes `data` to `writeTo` through its staging name, so that a failed write never leaves a
  // partial file there, then checks it.
  static bool WriteFile(const std::string& writeTo, codec::ByteView data, std::string_view md5);
  // True when the file exists and matches `md5`; otherwise logged.
  static bool CheckFile(const std::string& writeTo, std::string_view md5);

 private:
  // The staging file, open and with the listed size set aside, or none after a failed write.
  std::unique_ptr<files::UpdateFile> openStaging(std::filesystem::path& staging);
  bool verifyStaged(const std::string& md5, const std::filesystem::path& staging);
  void failTransfer(std::string error);
  void failWrite(std::string error, std::error_code code);

  HotUpdateSettings settings_;
  std::error_code writeError_;
};

const lua::ClassInfo& LuaClassOf(const DownloadTask*);

}  // namespace ashen::Orvane
