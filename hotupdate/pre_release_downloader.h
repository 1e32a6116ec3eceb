// PreReleaseDownloader: while the player is in the game, fetches the files of an announced
// content version that is not live yet into the side folder "PreReleaseUpdate"; a later hot
// update to that version or beyond moves them into place first (`DoTransfer`).
//
// The side folder is empty, downloading (its "version.txt" written) or complete (its
// "version_list" written too). Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hotupdate/file_version.h"
#include "hotupdate/hot_update_settings.h"
#include "hotupdate/hot_update_view.h"
#include "hotupdate/version.h"
#include "platform/engine/routine.h"
#include "platform/lua/class_info.h"

namespace ashen {

namespace Orvane {
class Downloader;
}

class PreReleaseDownloader {
 public:
  static constexpr std::string_view DirName = "PreReleaseUpdate";
  static constexpr std::int32_t CheckPerFrame = 40;
  static std::string DirPath();
  static std::string VersionFilePath();
  static std::string VersionListPath();

  // `versionHost` is VersionHost of GameVersion, read when an address is built.
  PreReleaseDownloader(std::optional<std::string> remoteVersion, std::function<std::string()> versionHost,
                       HotUpdateView& view = HotUpdateView::None(), const HotUpdateSettings& settings = {});

  Version RemoteVersion;
  Version LocalVersion;
  std::optional<FileVersionMap> Local;
  FileVersionMap InApp;
  FileVersionMap Remote;
  std::string RemoteVersionListContent;
  std::vector<FileVersion> NeedDownloadFiles;

  std::string VersionHostUrl() const;
  std::string VersionListUrl() const;
  bool NeedDownloadPreRelease(const Version& localVersion) const;
  bool NeedTransfer(const Version& version, const Version& remoteVersion) const;

  engine::Routine DownloadPreRelease();
  // Moves the side folder's files into place together, then deletes the folder. `Transferred`
  // tells whether they are in place; when not, the folder stays and nothing was moved.
  engine::Routine DoTransfer();
  bool Transferred() const { return transferred_; }

  static void ClearCacheDir();
  static bool SetLocalVersion(std::string_view text);
  static bool SetLocalVersionList(std::string_view content);

 private:
  engine::Routine prepare();
  engine::Routine syncRemote();
  engine::Routine genDownloadList();
  engine::Routine download(std::function<void(Orvane::Downloader&)> onProgress, std::function<void()> onFinish,
                           std::int32_t maxDownloadTasks);
  bool isHeld(const std::string& relative, const FileVersion& entry) const;

  std::function<std::string()> versionHost_;
  HotUpdateView& view_;
  HotUpdateSettings settings_;
  bool prepared_ = false;
  bool transferred_ = false;
};

const lua::ClassInfo& LuaClassOf(const PreReleaseDownloader*);

}  // namespace ashen
