#include "hotupdate/hot_update_flow.h"

#include <chrono>
#include <filesystem>

#include "base/log.h"
#include "base/run_state.h"
#include "hotupdate/downloader.h"
#include "hotupdate/game_version.h"
#include "hotupdate/hot_update_state.h"
#include "hotupdate/hu_loading.h"
#include "hotupdate/hu_loading_view.h"
#include "hotupdate/main_routines.h"
#include "hotupdate/staged_update.h"
#include "hotupdate/update_host.h"
#include "platform/log/engine_log.h"
#include "resource/res_mgr.h"
#include "resource/resource_module.h"
#include "resource/util.h"
#include "sdk/analyze_report.h"
#include "sdk/net_step_name.h"

namespace ashen {
namespace {

constexpr std::int32_t kMaxDownloads = 5;
constexpr std::int32_t kTransfersPerFrame = 10;
constexpr double kRetryDelaySeconds = 1.0;
constexpr std::string_view kPreHotUpdateFolder = "PreHotUpdate";

void EngineLog(const std::string& text) { log::EngineLog::Write(log::LogKind::Message, text); }

// The 30 % and 60 % marks, then the percentage on the screen.
void ShowProgress(const Orvane::Downloader& downloader) {
  const float fraction = downloader.TotalSize > 0
                             ? static_cast<float>(downloader.FinishedSize) / static_cast<float>(downloader.TotalSize)
                             : 0.0f;
  float& prePercent = GameVersion::state().prePercent;
  if (fraction >= 0.3f && prePercent < 0.3f) {
    HULoadingView::Instance().Report(UserEventKey::RES_UPDATE_30);
  } else if (fraction >= 0.6f && prePercent < 0.6f) {
    HULoadingView::Instance().Report(UserEventKey::RES_UPDATE_60);
  }
  prePercent = fraction;
  HULoading::SetLoadingPercent(fraction, downloader.FinishedSize, downloader.TotalSize);
}

// Keeps a routine's owner alive for as long as the routine runs.
template <typename Owner, typename Member>
engine::Routine Owned(std::shared_ptr<Owner> owner, Member member) {
  co_await ((*owner).*member)();
}

// Whether the pre-release files set aside are to be moved into place for the target version.
bool NeedsPreReleaseTransfer(const PreReleaseDownloader& preRelease) {
  const GameVersion::State& versions = GameVersion::state();
  return versions.RemoteVersion && preRelease.NeedTransfer(versions.LocalVersion, *versions.RemoteVersion);
}

engine::Routine DownloadDetached(std::shared_ptr<FileVersionList> list) {
  co_await list->Download(nullptr, nullptr, kMaxDownloads);
}

}  // namespace

void HotUpdateFlow::Install() {
  GameVersion::Routines() = {hotUpdate, SilenceUpdate, processPreReleaseUpdateCheck};
}

std::shared_ptr<PreReleaseDownloader> HotUpdateFlow::PreDownloader() {
  std::shared_ptr<PreReleaseDownloader>& downloader = RunState<HotUpdateState>::Current().preReleaseDownloader;
  const Version& announced = GameVersion::state().PreReleaseVersion;
  if (!downloader || downloader->RemoteVersion != announced) {
    downloader = std::make_shared<PreReleaseDownloader>(
        announced.isZero() ? std::nullopt : std::optional<std::string>(announced.String),
        [] { return GameVersion::VersionHost(); }, HULoadingView::Instance());
  }
  return downloader;
}

HotUpdateContext HotUpdateFlow::context(bool background) {
  return {[] { return GameVersion::VersionHostUrl(); }, [] { return GameVersion::VersionListUrl(); },
          background ? &HotUpdateView::None() : &HULoadingView::Instance(), HotUpdateSettings{}};
}

engine::Routine HotUpdateFlow::hotUpdate() {
  HULoading::SetLoadingTip("check_trans");
  co_await FileVersionList::ReadOldDyn();
  AnalyzeReport::TrackNetState(NetStepName::RESOURCE_UPDATE_BEGIN, "", "", -1, "");
  const std::shared_ptr<PreReleaseDownloader> preRelease = PreDownloader();
  if (NeedsPreReleaseTransfer(*preRelease)) {
    HULoadingView::Instance().Report(UserEventKey::TRANSFER_PRE_RELEASE_RESOURCE_BEGIN);
    HULoading::SetLoadingTip("start_pre_trans");
    co_await preRelease->DoTransfer();
    HULoadingView::Instance().Report(UserEventKey::TRANSFER_PRE_RELEASE_RESOURCE_END);
  }
  HULoading::SetLoadingTip("start_hotupdate");
  FileVersionList list("", false, false, context(false));
  co_await list.Prepare();
  // Only a stopped run ends unprepared in the foreground: the screen retries until the list comes.
  if (!list.Prepared()) co_return;
  if (list.NeedDownloadFiles.empty()) {
    Log::Info("download_files is up to date");
    completeUpdate(list.RemoteVersionListContent);
    co_return;
  }
  Log::Info("download_files{0}", list.NeedDownloadFiles.size());
  // The commit that installs the files records the version.
  co_await list.Download(ShowProgress, nullptr, kMaxDownloads, [&list](StagedUpdate& update) {
    HULoading::SetLoadingTip("save_version");
    return GameVersion::StageVersionInfo(update, list.RemoteVersionListContent);
  });
  if (!list.Downloaded()) co_return;
  AnalyzeReport::TrackNetState(NetStepName::RESOURCE_UPDATE_END, "", "", -1, "");
  finishUpdate();
}

void HotUpdateFlow::completeUpdate(const std::string& versionList) {
  HULoading::SetLoadingTip("save_version");
  GameVersion::saveVersionInfo(versionList);
  AnalyzeReport::TrackNetState(NetStepName::RESOURCE_UPDATE_END, "", "", -1, "");
  finishUpdate();
}

void HotUpdateFlow::finishUpdate() {
  const auto start = std::chrono::steady_clock::now();
  FileVersionList::ReadNewDyn();
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EngineLog(Format("更新完成：{0}ms", elapsed.count()));
  FileVersionList::CleanDynDic();
  if (UpdateHost* main = UpdateHost::Current()) main->FinishHotUpdate();
}

engine::Routine HotUpdateFlow::SilenceUpdate(bool background) {
  auto list = std::make_shared<FileVersionList>(std::string(kPreHotUpdateFolder), true, background, context(background));
  co_await list->Prepare();
  if (!list->Prepared()) co_return;
  if (list->NeedDownloadFiles.empty()) {
    if (!background) {
      co_await FileVersionList::ReadOldDyn();
      EngineLog("需要转移");
      co_await transferPreHotUpdateFiles(list->RemoteVersionListContent, list->AllDownloadFiles);
      co_return;
    }
    GameVersion::State& versions = GameVersion::state();
    if (versions.RemoteVersion) versions.BackgroundPreVersion = *versions.RemoteVersion;
    EngineLog("需要转移.后台下载");
  }
  EngineLog("不需要转移， 才开始下载");
  StartOnMain(DownloadDetached(list), "HotUpdateFlow");
  if (background) co_return;
  processPreReleaseUpdateCheck();
  if (UpdateHost* main = UpdateHost::Current()) main->doEnterGame();
}

// The files are staged beside their targets and installed together, with the version records,
// once every one has been written and verified; each retry, one second after a pass that failed
// files, stages only those.
engine::Routine HotUpdateFlow::transferPreHotUpdateFiles(std::string versionList, std::vector<FileVersion> files) {
  StagedUpdate staged(StagedUpdate::DocumentRoot());
  std::int32_t retries = 0;
  while (true) {
    Log::Info("GameVersionList.TransferPreHotUpdateFiles");
    const auto total = static_cast<std::int32_t>(files.size());
    std::int32_t moved = 0;
    std::vector<FileVersion> failed;
    HULoadingView::Instance().Report(UserEventKey::TRANSFER_PRE_HOTUPDATE_RES_FILE_BEGIN);
    for (const FileVersion& file : files) {
      if (stagePreHotUpdateFile(file, staged)) {
        ++moved;
      } else {
        failed.push_back(file);
      }
      HULoading::SetTransferPercent(moved, total);
      if (moved % kTransfersPerFrame == 0) co_await engine::NextFrame();
    }
    if (failed.empty()) break;
    Log::Warning("transfer files failed files: {0}", failed.size());
    co_await engine::WaitForSeconds(kRetryDelaySeconds);
    files = std::move(failed);
    ++retries;
  }
  staged.RecordWith(
      [&versionList](StagedUpdate& update) { return GameVersion::StageVersionInfo(update, versionList); });
  co_await staged.Install(HULoadingView::Instance());
  // Not installed: no screen could ask the player, or a restart stopped the installation.
  if (!staged.Installed()) co_return;
  completeTransfer(retries);
}

bool HotUpdateFlow::stagePreHotUpdateFile(const FileVersion& file, StagedUpdate& staged) {
  const std::string& bundles = ResourceModule::BundlesPathRelative();
  const auto bytes = ResMgr::LoadFileBytes(std::string(kPreHotUpdateFolder) + "/" + bundles + file.Name, true);
  return bytes && staged.Stage(StagedUpdate::DocumentRoot() / (bundles + file.Name), *bytes, file.MD5);
}

void HotUpdateFlow::completeTransfer(std::int32_t retries) {
  HULoadingView::Instance().Report(UserEventKey::TRANSFER_PRE_HOTUPDATE_RES_FILE_END);
  Util::DeleteDir(ResourceModule::DocumentPath() + std::string(kPreHotUpdateFolder));
  EngineLog("transfer pre hot update files success");
  finishUpdate();
  // Every retry counts as a transfer of its own that completed the update, and each sets the
  // local version back to the in-app one, so that the next launch checks every file again.
  for (std::int32_t retry = 0; retry < retries; ++retry) {
    EngineLog("re transfer pre hot update files success");
    GameVersion::CleanHotUpdateStatus();
  }
}

void HotUpdateFlow::processPreReleaseUpdateCheck() {
  const std::shared_ptr<PreReleaseDownloader> preRelease = PreDownloader();
  if (!preRelease->NeedDownloadPreRelease(GameVersion::state().LocalVersion)) {
    Log::Info("PreReleaseVersion is up to date");
    return;
  }
  StartOnMain(Owned(preRelease, &PreReleaseDownloader::DownloadPreRelease), "HotUpdateFlow");
}

}  // namespace ashen
