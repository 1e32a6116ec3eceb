// FileVersionList: one comparison run of the hot update. It reads the in-app version list,
// fetches the target version's list, decides which files the device lacks or holds wrongly,
// and downloads them. The dynamic-resource tables are kept outside any one list (shared()):
// they span the update that the comparison belongs to.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hotupdate/file_version.h"
#include "hotupdate/hot_update_settings.h"
#include "hotupdate/hot_update_view.h"
#include "hotupdate/present_file_index.h"
#include "hotupdate/staged_update.h"
#include "platform/engine/routine.h"

namespace ashen {

namespace Orvane {
class Downloader;
}

// What a run reads from the update flow: where the target version lives, and whom it tells.
struct HotUpdateContext {
  // VersionHostUrl and VersionListUrl of GameVersion, read when used: a failed list download
  // rotates the server, and every address built afterwards follows.
  std::function<std::string()> versionHostUrl;
  std::function<std::string()> versionListUrl;
  HotUpdateView* view = &HotUpdateView::None();
  HotUpdateSettings settings{};
};

class FileVersionList {
 public:
  static constexpr std::int32_t CheckPerFrame = 40;
  using DynTable = std::map<std::string, std::string>;

  FileVersionList(std::string downloadDir, bool compareHotUpdatedFiles, bool isBackground, HotUpdateContext context);

  FileVersionMap InApp;
  FileVersionMap Remote;
  std::string RemoteVersionListContent;
  std::vector<FileVersion> NeedDownloadFiles;
  std::vector<FileVersion> AllDownloadFiles;
  std::string downloadDir;
  bool CompareHotUpdatedFiles;
  bool isBackground;

  // The dynamic-resource tables of the update under way, one set per run of the client, kept in
  // HotUpdateState.
  struct Shared {
    std::optional<DynTable> OldDyn;
    std::optional<DynTable> NewDyn;
    bool IsDynChanged = false;
  };
  static Shared& shared();

  static std::string VersionListPath();
  static std::string DynVersionListPath();
  static std::string LocalDynVerListPath();

  // Loads the in-app list, fetches the remote one, builds the download list. Ends without a
  // download list (`Prepared` false) when the remote list could not be had and no one can be
  // asked to retry.
  engine::Routine Prepare();
  bool Prepared() const { return prepared_; }
  // Downloads NeedDownloadFiles and moves them into place together, with `records` (the
  // version records, when the download completes an update) in the same commit; then
  // `Downloaded` holds and `onFinish` is called. A stopped download (a restart) ends without
  // either, and nothing of it is recorded.
  engine::Routine Download(std::function<void(Orvane::Downloader&)> onProgress, std::function<void()> onFinish,
                           std::int32_t maxDownloadTasks, StagedUpdate::Records records = {});
  bool Downloaded() const { return downloaded_; }

  void initLocal();
  engine::Routine SyncRemote();
  engine::Routine GenDownloadList();
  // Whether the document file `relPath` exists; a wrong one is queued for download.
  bool checkFileMD5(const std::string& relPath, const FileVersion& remoteFile);
  void addNewFile(const FileVersion& remoteFile);

  // The entries of `content`, addressed on `hostUrl`. Lines without three fields are logged
  // with `invalidLinePrefix` and skipped, as are names that may not become paths. None when a
  // size is not a number or a name repeats: such a list was not made by the release process.
  static std::optional<FileVersionMap> parse(const std::string& hostUrl, std::string_view content,
                                             std::string_view invalidLinePrefix = "Invalid file info: ");

  static engine::Routine ReadOldDyn();
  // Deletes the dynamic files whose digest changed with the update just recorded.
  static void ReadNewDyn();
  static void CleanDynDic();

 private:
  static std::optional<DynTable> readDynList();
  // One attempt at the remote list: `prepared_` when it came and parsed, else the address it
  // was fetched from and the error.
  engine::Routine fetchRemote(std::string& url, std::string& error);

  HotUpdateContext context_;
  // What the last launch's check hashed, so that this one hashes only what changed since.
  PresentFileIndex presentFiles_;
  bool prepared_ = false;
  bool downloaded_ = false;
};

}  // namespace ashen
