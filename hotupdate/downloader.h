// Downloader: fetches a queue of listed files into the document folder with at most
// `MaxDownload` transfers in flight and at most one new start per frame, verifies each, and
// retries the failures of each pass as a new pass one second later until every file has
// arrived. A one-shot run then moves all of its verified files into place together
// (StagedUpdate::Install, which asks the player through `view` when that keeps failing); a
// daemon keeps running, picks up files added later and installs each file as it verifies.
// Main thread: every routine runs on the host that runs `Start`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hotupdate/file_version.h"
#include "hotupdate/hot_update_settings.h"
#include "hotupdate/hot_update_view.h"
#include "hotupdate/staged_update.h"
#include "platform/engine/routine.h"
#include "platform/lua/class_info.h"

namespace ashen::Orvane {

// Shared when Lua makes one, so that Lua can be handed the downloader its progress is about.
class Downloader : public std::enable_shared_from_this<Downloader> {
 public:
  using ProgressCallback = std::function<void(Downloader&)>;

  Downloader(std::int32_t maxDownload, std::string writePrefix, const HotUpdateSettings& settings = {});
  Downloader(std::int32_t maxDownload, const std::vector<FileVersion>& files, ProgressCallback progress,
             std::string writePrefix, const HotUpdateSettings& settings = {},
             HotUpdateView& view = HotUpdateView::None());

  std::int32_t MaxDownload;
  std::vector<FileVersion> Files;
  std::string WritePrefix;
  std::int32_t TotalCount = 0;
  std::int32_t FinishedCount = 0;
  std::int64_t TotalSize = 0;
  std::int64_t FinishedSize = 0;
  std::int32_t downloading = 0;
  ProgressCallback Progress;

  void OnFileDowloaded(std::function<void(const std::string&)> callback) { onFileDownloaded_ = std::move(callback); }
  void OnFileProgress(std::function<void(const std::string&, float)> callback) { onFileProgress_ = std::move(callback); }
  void AddTask(FileVersion file);
  void SetMaxDownload(std::int32_t count) { MaxDownload = count; }

  // One run; a one-shot run ends when every file has arrived and all are in place, or when they
  // could not be put in place and no screen can ask the player to try again.
  engine::Routine Start(bool isDaemon);
  // Whether the one-shot run ended with every file in place. A run whose routines were stopped
  // (a restart) may still return to its awaiting routine, with nothing installed.
  bool Complete() const { return complete_; }

  // Where a listed file is written.
  std::string TargetPath(const FileVersion& file) const;

 private:
  using FailedList = std::vector<FileVersion>;

  // Passes until every file has arrived, or until a pass fails files without naming one.
  engine::Routine runPasses(bool isDaemon, engine::Component* host);
  engine::Routine runPass(bool isDaemon, engine::Component* host, std::shared_ptr<FailedList> failed);
  engine::Routine downloadFile(FileVersion file, std::shared_ptr<FailedList> failed, bool isDaemon);
  void startNext(engine::Component& host, const std::shared_ptr<FailedList>& failed, bool isDaemon);
  void fileArrived(const FileVersion& file, const std::string& target, bool isDaemon);

  HotUpdateSettings settings_;
  HotUpdateView* view_ = &HotUpdateView::None();
  StagedUpdate staged_;
  bool arrived_ = false;
  bool complete_ = false;
  std::function<void(const std::string&)> onFileDownloaded_;
  std::function<void(const std::string&, float)> onFileProgress_;
};

const lua::ClassInfo& LuaClassOf(const Downloader*);

}  // namespace ashen::Orvane
