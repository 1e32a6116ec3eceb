// Downloader: fetches a queue of listed files into the document folder with at most
// `MaxDownload` transfers in flight and at most one new start per frame, verifies each, and
// retries the failures of each pass as a new pass one second later until every file has
// arrived. A write that fails for a cause no retry overcomes (BlockedWrite: a full disk, a
// folder that may not be written, a link in the way) ends the pass early instead: the player
// is told the cause through `view`, and the next pass starts when the player presses retry
// (with no screen to ask, the run ends). Files that a run killed part way had verified are used
// again, once they still match, instead of being fetched. A one-shot run then moves all of its
// verified files into place together (StagedUpdate::Install, which asks the player through
// `view` when that keeps failing); a daemon keeps running, picks up files added later and
// installs each file as it verifies. Main thread: every routine runs on the host that runs
// `Start`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hotupdate/blocked_write.h"
#include "hotupdate/download_queue.h"
#include "hotupdate/file_version.h"
#include "hotupdate/hot_update_settings.h"
#include "hotupdate/space_check.h"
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
  // The queue of files not yet started, in the order they start; setting it replaces the queue.
  std::vector<FileVersion> Files() const { return queue_.Files(); }
  void SetFiles(std::vector<FileVersion> files) { queue_.Assign(std::move(files)); }
  void SetMaxDownload(std::int32_t count) { MaxDownload = count; }
  // `records` are installed by the same commit as the files of a one-shot run.
  void RecordWith(StagedUpdate::Records records) { staged_.RecordWith(std::move(records)); }

  // One run; a one-shot run ends when every file has arrived and all are in place, or when they
  // could not be fetched or put in place and no screen can ask the player to try again.
  engine::Routine Start(bool isDaemon);
  // Whether the one-shot run ended with every file in place. A run whose routines were stopped
  // (a restart) may still return to its awaiting routine, with nothing installed.
  bool Complete() const { return complete_; }

  // Where a listed file is written.
  std::string TargetPath(const FileVersion& file) const;

 private:
  // What a pass leaves for the next: the files it did not get, and the cause that ended it
  // early.
  struct Pass {
    std::vector<FileVersion> failed;
    std::optional<BlockedWrite> blocked;
  };

  // Passes until every file has arrived, or until a pass fails files without naming one, or
  // until a blocked pass finds no screen to ask the player.
  engine::Routine runPasses(bool isDaemon, engine::Component* host);
  // What is left to fetch beyond the free space, if anything.
  std::optional<SpaceShortfall> spaceShortfall() const;
  // Asks the player to free storage space until what is left to fetch fits; `room` false when
  // no screen can ask.
  engine::Routine waitForSpace(bool& room);
  engine::Routine runPass(bool isDaemon, engine::Component* host, std::shared_ptr<Pass> pass);
  engine::Routine downloadFile(FileVersion file, std::shared_ptr<Pass> pass, bool isDaemon);
  void startNext(engine::Component& host, const std::shared_ptr<Pass>& pass, bool isDaemon);
  // Takes the files at the front of the queue that an earlier launch verified, up to a frame's
  // share of hashing.
  void reuseKept(bool isDaemon);
  void fileArrived(const FileVersion& file, bool isDaemon);

  DownloadQueue queue_;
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
