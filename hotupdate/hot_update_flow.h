// HotUpdateFlow: the routines that an answered update check hands over to (GameVersion's
// hotUpdate with finishUpdate, SilenceUpdate, transferPreHotUpdateFiles and the pre-release
// check). `Install` puts them in GameVersion::Routines(); Main's launch calls it once. All run on
// Main and belong to the main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "hotupdate/file_version.h"
#include "hotupdate/file_version_list.h"
#include "hotupdate/pre_release_downloader.h"
#include "hotupdate/staged_update.h"
#include "platform/engine/routine.h"

namespace ashen {

class HotUpdateFlow {
 public:
  static void Install();

  // Downloads the changed files of the target version, installs them together with the version
  // records and enters the game.
  static engine::Routine hotUpdate();
  static void finishUpdate();
  // Pre-downloads the target version into "PreHotUpdate", or installs it when it is complete.
  static engine::Routine SilenceUpdate(bool background);
  static engine::Routine transferPreHotUpdateFiles(std::string versionList, std::vector<FileVersion> files);
  static void processPreReleaseUpdateCheck();

  // The pre-release downloader of the last answer's "preDownload"; Lua reads it.
  static std::shared_ptr<PreReleaseDownloader> PreDownloader();

 private:
  static HotUpdateContext context(bool background);
  // Reads a pre-downloaded file and stages it for its listed name; false when it is missing or
  // could not be staged.
  static bool stagePreHotUpdateFile(const FileVersion& file, StagedUpdate& staged);
  // Ends the transfer, installed with its version records, after `retries` retry passes, and
  // enters the game.
  static void completeTransfer(std::int32_t retries);
  static void completeUpdate(const std::string& versionList);
};

}  // namespace ashen
