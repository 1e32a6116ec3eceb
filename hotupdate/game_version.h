// GameVersion: the client's content versions and the update flow that keeps the content
// current. Every member is static and belongs to the main thread; Lua reads and writes the
// fields, which live in the run's state. The operations are grouped by concern, each group in
// its own source file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "hotupdate/update_type.h"
#include "hotupdate/version.h"
#include "platform/engine/routine.h"
#include "platform/fs/update_files.h"
#include "platform/lua/class_info.h"
#include "resource/resource_module.h"

namespace ashen {

class StagedUpdate;

class GameVersion {
 public:
  // What Lua sees as GameVersion's static fields. There is one set per run of the client, kept
  // in HotUpdateState; state() is the set in force.
  struct State {
    // ---- Version state ----
    // The current content version: the document "version.txt" when one exists, else the packed one.
    Version LocalVersion;
    Version InAppVersion;
    // The gate's target version, once a check has been answered.
    std::optional<Version> RemoteVersion;
    Version PreReleaseVersion;
    Version BackgroundPreVersion;

    // ---- Check state that the version files reset ----
    ashen::UpdateType UpdateType = ashen::UpdateType::NoUpdate;
    bool IsWhiteDevice = false;
    // The player's country for this session: the stored one, or the gate's answer.
    std::string Country;

    // ---- Update check state ----
    // The answer's "server", "formal" when it has none; "examine" is the review server.
    std::string FormalServer;
    std::int32_t RaceId = 0;
    std::string ServerId;
    // Consecutive failed checks, foreground and background alike.
    std::int32_t retryCount = 0;
    // The last download fraction reported; never reset, a restart carries it over.
    float prePercent = 0;
    // True until a foreground check is answered with an update type that goes on.
    bool IsFirstCheck = true;
    bool _isWindowsOrEditor = false;
  };
  static State& state();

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
  // copy, moved into place by one journaled commit, so that a launch finds all three old or all
  // three new. Nothing is recorded without a remote version, and nothing when a step failed.
  static bool saveVersionInfo(std::string_view versionList);
  // Stages the same three records in `update`, after its files, so that the commit that
  // installs the files records them too; the dynamic list copied is the one the update brings.
  static bool StageVersionInfo(StagedUpdate& update, std::string_view versionList);
  // The package-change check of every launch: initialises a fresh folder and clears a stale one.
  static void checkDelOldRes(files::UpdateFiles& files = ResourceModule::DocumentFiles());
  // Clears the old package's hot-update files, keeping the dynamic resources unless
  // `needDelDynRes`, then initialises the folder. When a file or folder cannot be cleared the
  // marker is left as it was, so that the next launch clears again; the launch goes on.
  static void CleanHotUpdateRes(bool needDelDynRes, files::UpdateFiles& files = ResourceModule::DocumentFiles());
  // Back to the initialised state without deleting downloaded files.
  static void CleanHotUpdateStatus();
  static std::string DynamicResVersion();

  // ---- Update check (update_check.cpp) ----
  // The gate is asked whether the content is current; it answers with a target version and an
  // update type. Every step is a frame routine on Main, so stopping Main's routines stops them.
  // A foreground check makes up to eleven requests one second apart, then asks the player; a
  // background check (started by Lua while the game runs) never shows anything and only
  // pre-downloads.
  static constexpr std::string_view CheckUpdatePath = "/auth/checkupdate";
  // The time-out of one check request, in seconds.
  static constexpr std::int32_t CheckTimeoutSeconds = 4;
  // Automatic retries after the first failed request before the player is asked.
  static constexpr std::int32_t AutomaticRetries = 10;

  // Where a check hands over to the download routines, in one place. The check starts the
  // routines that hotUpdate and SilenceUpdate return on Main; processPreReleaseUpdateCheck
  // starts its own download when one is due. Until the download routines are installed here the
  // defaults log that they are not available.
  struct HotUpdateRoutines {
    // Downloads the changed files, installs them and enters the game.
    std::function<engine::Routine()> hotUpdate;
    // Pre-downloads the coming version into the side folder, or installs it when complete.
    std::function<engine::Routine(bool background)> SilenceUpdate;
    // Starts the pre-release download when one is due.
    std::function<void()> processPreReleaseUpdateCheck;
  };
  static HotUpdateRoutines& Routines();

  // Opens the loading screen, refreshes the versions and checks in the foreground.
  static void CheckUpdate();
  static void BackCheckVersion();
  // The next foreground check counts as the first again.
  static void ResetTrackState();
  // The hot-update base address, read from the current rotation state.
  static std::string VersionHost();
  // VersionHost() + "/" + the first two parts of the remote version.
  static std::string VersionHostUrl();
  static std::string VersionListUrl();
  // True on the desktop build platforms of the player; once true, it stays true for the run.
  static bool IsWindows();
  // Starts the request step on Main.
  static void processUpdateCheck(bool background);
};

const lua::ClassInfo& LuaClassOf(const GameVersion*);

}  // namespace ashen
