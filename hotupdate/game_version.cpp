#include "hotupdate/game_version.h"

#include "base/log.h"
#include "base/run_state.h"
#include "hotupdate/file_version_list.h"
#include "hotupdate/hot_update_state.h"
#include "hotupdate/staged_update.h"
#include "platform/log/engine_log.h"
#include "resource/file_tool.h"
#include "resource/res_mgr.h"
#include "resource/resource_module.h"
#include "resource/util.h"
#include "resource/version_numbers.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

// Installations whose previous package is older than this lose their dynamic resources too.
const Version kKeepsDynamicResourcesFrom{"1.1.1657786097"};

constexpr std::string_view kDynamicResFolder = "dynamicres";
constexpr std::string_view kPreHotUpdateFolder = "PreHotUpdate";
constexpr std::string_view kPreReleaseFolder = "PreReleaseUpdate";  // the pre-release downloader's side folder

std::string inBundles(std::string_view name) { return ResourceModule::BundlesPathRelative() + std::string(name); }
fs::path inDocuments(std::string_view relative) { return ResourceModule::DocumentPath() + std::string(relative); }

// One clearing pass: every failure is logged and remembered, and later steps that would lose
// data after it are skipped by the caller.
class Clearing {
 public:
  explicit Clearing(files::UpdateFiles& files) : files_(files) {}

  bool complete() const { return complete_; }

  bool removeFile(const fs::path& file) { return check(files_.Remove(file), "delete", file); }
  bool removeFolder(const fs::path& folder) { return check(files_.RemoveFolder(folder), "delete", folder); }
  bool isFolder(const fs::path& path) { return files_.IsFolder(path); }

  bool moveFolder(const fs::path& from, const fs::path& to) {
    if (!check(files_.CreateFolders(to.parent_path()), "create", to.parent_path())) return false;
    return check(files_.Rename(from, to), "move " + from.string() + " to", to);
  }

 private:
  bool check(std::error_code error, const std::string& action, const fs::path& path) {
    if (!error) return true;
    Log::Error("CleanHotUpdateRes could not {0} {1}: {2}", action, path.string(), error.message());
    complete_ = false;
    return false;
  }

  files::UpdateFiles& files_;
  bool complete_ = true;
};

enum class SetAside { Nothing, Done, Failed };

// Moves the dynamic resources out of the bundle folder before it is deleted. A copy that an
// earlier clearing set aside and could not put back (or was stopped before it could) is taken
// as the one set aside, so it is not lost.
SetAside backupDynRes(Clearing& clearing, const fs::path& dynDoc, const fs::path& temp) {
  if (clearing.isFolder(dynDoc)) {
    if (!clearing.removeFolder(temp) || !clearing.moveFolder(dynDoc, temp)) return SetAside::Failed;
    return SetAside::Done;
  }
  return clearing.isFolder(temp) ? SetAside::Done : SetAside::Nothing;
}

}  // namespace

GameVersion::State& GameVersion::state() { return RunState<HotUpdateState>::Current().gameVersion; }

void GameVersion::initVars() {
  ReInitVars();
  State& fields = state();
  fields.RemoteVersion.reset();
  fields.IsWhiteDevice = false;
  fields.UpdateType = ashen::UpdateType::NoUpdate;
}

void GameVersion::ReInitVars() {
  State& fields = state();
  fields.LocalVersion = Version::GetLocalVersion();
  fields.InAppVersion = Version::GetInAppVersion();
}

bool GameVersion::SetLocalVersion(std::string_view text) {
  return ResMgr::WriteDocFile(Version::VersionFileName, codec::AsBytes(text));
}

// The local version is written before the marker: the marker is what says the folder was
// initialised, so a launch stopped between the two writes initialises it again.
bool GameVersion::setTransferVersion() {
  const std::string packed = ResMgr::GetPackageVersion();
  return SetLocalVersion(packed) &&
         ResMgr::WriteDocFile(Version::TransferedVersionFileName, codec::AsBytes(TrimWhiteSpace(packed)));
}

bool GameVersion::SetLocalVersionList(std::string_view content) {
  return ResMgr::WriteDocFile(inBundles(Version::VersionListFileName), Util::Zip(content));
}

void GameVersion::SaveLocalDynVerList() {
  const fs::path list = inDocuments(inBundles(Version::DynResVersionFileName));
  if (!FileTool::IsFileExist(list.string())) return;  // the content has no dynamic resources
  FileTool::CopyFile(list.string(), inDocuments(Version::DynResVersionFileName).string());
}

bool GameVersion::saveVersionInfo(std::string_view versionList) {
  StagedUpdate update(StagedUpdate::DocumentRoot());
  return StageVersionInfo(update, versionList) && update.Commit();
}

bool GameVersion::StageVersionInfo(StagedUpdate& update, std::string_view versionList) {
  const std::optional<Version>& remote = state().RemoteVersion;
  if (!remote) {
    Log::Error("saveVersionInfo: there is no remote version to record");
    return false;
  }
  const fs::path root = StagedUpdate::DocumentRoot();
  if (!update.Stage(root / inBundles(Version::VersionListFileName), Util::Zip(versionList)) ||
      !update.Stage(root / Version::VersionFileName, codec::AsBytes(remote->String))) {
    return false;
  }
  const fs::path dynList = update.Incoming(root / inBundles(Version::DynResVersionFileName));
  if (!FileTool::IsFileExist(dynList.string())) return true;  // the content has no dynamic resources
  const auto bytes = ResourceModule::ReadAllBytes(dynList.string());
  return bytes && update.Stage(root / Version::DynResVersionFileName, *bytes);
}

void GameVersion::checkDelOldRes(files::UpdateFiles& files) {
  const auto marker = ResMgr::ReadDocFile(Version::TransferedVersionFileName);
  if (!marker) {
    setTransferVersion();
    return;
  }
  const std::string installed(codec::AsText(*marker));
  const std::string packed(TrimWhiteSpace(ResMgr::GetPackageVersion()));
  Log::Info("CheckDelOldRes inAppVersion: {0}, installedVersion: {1}", packed, installed);
  if (TrimWhiteSpace(installed) == packed) return;
  const Version old(TrimWhiteSpace(installed));
  CleanHotUpdateRes(kKeepsDynamicResourcesFrom > old, files);
  FileVersionList::shared().IsDynChanged = true;
}

void GameVersion::CleanHotUpdateRes(bool needDelDynRes, files::UpdateFiles& files) {
  Clearing clearing(files);
  clearing.removeFile(inDocuments(inBundles(Version::VersionListFileName)));
  clearing.removeFile(inDocuments(inBundles(Version::DynResVersionFileName)));

  const fs::path dynDoc = inDocuments(inBundles(kDynamicResFolder));
  const fs::path temp = inDocuments(kDynamicResFolder);
  SetAside setAside = SetAside::Nothing;
  if (needDelDynRes) {
    log::EngineLog::Write(log::LogKind::Message, "Engine Update Clean All Res");
    clearing.removeFolder(temp);  // a copy an earlier clearing set aside goes as well
  } else {
    setAside = backupDynRes(clearing, dynDoc, temp);
  }

  // Deleting the bundle folder while the dynamic resources are still in it would lose them.
  if (setAside != SetAside::Failed) {
    clearing.removeFolder(inDocuments(ResourceModule::kBundlesFolder));
    clearing.removeFolder(inDocuments(kPreHotUpdateFolder));
    clearing.removeFolder(inDocuments(kPreReleaseFolder));
    if (setAside == SetAside::Done) clearing.moveFolder(temp, dynDoc);
  }

  if (!clearing.complete() || !setTransferVersion()) {
    Log::Error("CleanHotUpdateRes did not finish; the next launch clears the old package's files again");
  }
  initVars();
}

void GameVersion::CleanHotUpdateStatus() {
  setTransferVersion();
  ResMgr::DeleteDocFile(inBundles(Version::VersionListFileName));
  ResMgr::DeleteDocFile(inBundles(Version::DynResVersionFileName));
}

std::string GameVersion::DynamicResVersion() { return state().LocalVersion.String; }

}  // namespace ashen
