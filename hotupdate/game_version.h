// GameVersion: the client's content versions and the update flow that keeps the content
// current. Every member is static and belongs to the main thread; Lua reads and writes the
// fields. The operations are grouped by concern, each group in its own source file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hotupdate/file_system.h"
#include "hotupdate/update_type.h"
#include "hotupdate/version.h"

namespace ashen {

class GameVersion {
 public:
  // ---- Version state ----
  // The current content version: the document "version.txt" when one exists, else the packed one.
  static inline Version LocalVersion;
  static inline Version InAppVersion;
  // The gate's target version, once a check has been answered.
  static inline std::optional<Version> RemoteVersion;
  static inline Version PreReleaseVersion;
  static inline Version BackgroundPreVersion;

  // ---- Check state that the version files reset ----
  static inline ashen::UpdateType UpdateType = ashen::UpdateType::NoUpdate;
  static inline bool IsWhiteDevice = false;
  // The player's country for this session: the stored one, or the gate's answer.
  static inline std::string Country;

  // ---- Version files (game_version.cpp) ----
  // The document folder is fresh (no marker "transfered_version.txt"), initialised (the marker
  // and the local version equal the packed version), updated (a hot update was recorded), or
  // stale (the package was replaced since the marker was written).

  // Reads both versions and resets the check state.
  static void initVars();
  static void ReInitVars();
  // Each gives true once written; failures are logged.
  static bool SetLocalVersion(std::string_view text);
  // Makes the document folder initialised for the packed version.
  static bool setTransferVersion();
  static bool SetLocalVersionList(std::string_view content);
  static void SaveLocalDynVerList();
  // Records a completed update: the version list, then the remote version, then the dynamic list
  // copy. Nothing is recorded without a remote version, and nothing after a failed step.
  static bool saveVersionInfo(std::string_view versionList);
  // The package-change check of every launch: initialises a fresh folder and clears a stale one.
  static void checkDelOldRes(FileSystem& files = FileSystem::Local());
  // Clears the old package's hot-update files, keeping the dynamic resources unless
  // `needDelDynRes`, then initialises the folder. When a file or folder cannot be cleared the
  // marker is left as it was, so that the next launch clears again; the launch goes on.
  static void CleanHotUpdateRes(bool needDelDynRes, FileSystem& files = FileSystem::Local());
  // Back to the initialised state without deleting downloaded files.
  static void CleanHotUpdateStatus();
  static std::string DynamicResVersion();
};

}  // namespace ashen
