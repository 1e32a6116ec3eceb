#include "hotupdate/pre_release_downloader.h"

#include <filesystem>

#include "base/log.h"
#include "hotupdate/downloader.h"
#include "hotupdate/file_version_list.h"
#include "hotupdate/remote_version_list.h"
#include "hotupdate/staged_update.h"
#include "resource/res_mgr.h"
#include "resource/resource_module.h"
#include "resource/util.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kInvalidLinePrefix = "preRelease Invalid file info: ";
constexpr std::int32_t kMaxDownloads = 5;
constexpr std::size_t kTransfersPerFrame = 10;

bool IsDocumentFileMD5(const std::string& relative, const std::string& md5) {
  const std::string path = ResourceModule::DocumentPath() + relative;
  std::error_code error;
  return fs::is_regular_file(path, error) && Util::md5file(path) == md5;
}

// The side folder's files, a folder's own files before its subfolders' files.
void CollectTransferFiles(const fs::path& folder, std::vector<fs::path>& files) {
  std::vector<fs::path> subfolders;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) continue;
    if (entry.is_directory()) {
      subfolders.push_back(entry.path());
    } else if (entry.is_regular_file() && name != Version::VersionFileName && name != Version::VersionListFileName) {
      files.push_back(entry.path());
    }
  }
  std::sort(subfolders.begin(), subfolders.end());
  for (const fs::path& subfolder : subfolders) CollectTransferFiles(subfolder, files);
}

}  // namespace

std::string PreReleaseDownloader::DirPath() { return ResourceModule::DocumentPath() + std::string(DirName); }
std::string PreReleaseDownloader::VersionFilePath() { return std::string(DirName) + "/version.txt"; }
std::string PreReleaseDownloader::VersionListPath() { return std::string(DirName) + "/version_list"; }

PreReleaseDownloader::PreReleaseDownloader(std::optional<std::string> remoteVersion,
                                           std::function<std::string()> versionHost, HotUpdateView& view,
                                           const HotUpdateSettings& settings)
    : RemoteVersion(remoteVersion.value_or("0.0.0")),
      versionHost_(std::move(versionHost)),
      view_(view),
      settings_(settings) {
  if (const auto bytes = ResMgr::ReadDocFile(VersionFilePath())) LocalVersion = Version(codec::AsText(*bytes));
  if (const auto list = ResMgr::LoadAndUnzipFile(VersionListPath())) {
    Local = FileVersionList::parse(VersionHostUrl(), *list, kInvalidLinePrefix);
  }
  if (const auto list = ResMgr::LoadAndUnzipInAppFile(FileVersionList::VersionListPath())) {
    InApp = FileVersionList::parse(VersionHostUrl(), *list, kInvalidLinePrefix).value_or(FileVersionMap{});
  }
}

std::string PreReleaseDownloader::VersionHostUrl() const {
  return versionHost_() + "/" + Util::GetBaseVersion(RemoteVersion.String);
}

std::string PreReleaseDownloader::VersionListUrl() const {
  return VersionHostUrl() + "/" + ResourceModule::BundlesPathRelative() + "version_list." + RemoteVersion.String;
}

bool PreReleaseDownloader::NeedDownloadPreRelease(const Version& localVersion) const {
  if (RemoteVersion <= localVersion) return false;
  if (RemoteVersion > LocalVersion) return true;
  return RemoteVersion == LocalVersion && !RemoteVersion.isZero() && !Local;
}

bool PreReleaseDownloader::NeedTransfer(const Version& version, const Version& remoteVersion) const {
  return LocalVersion > version && LocalVersion <= remoteVersion;
}

engine::Routine PreReleaseDownloader::DownloadPreRelease() {
  co_await prepare();
  if (!prepared_) co_return;
  Log::Info("GameVersionList.DownloadPreRelease{0}", NeedDownloadFiles.size());
  if (NeedDownloadFiles.empty()) {
    SetLocalVersionList(RemoteVersionListContent);
    co_return;
  }
  SetLocalVersion(RemoteVersion.String);
  co_await download(nullptr, [this] { SetLocalVersionList(RemoteVersionListContent); }, kMaxDownloads);
}

engine::Routine PreReleaseDownloader::prepare() {
  co_await syncRemote();
  if (prepared_) co_await genDownloadList();
}

engine::Routine PreReleaseDownloader::syncRemote() {
  view_.Report(UserEventKey::DOWNLOAD_PRE_RELEASE_VERSION_LIST);
  const std::string url = VersionListUrl();
  RemoteVersionList list;
  co_await list.Fetch(url, settings_);
  std::optional<FileVersionMap> entries;
  if (list.text) {
    view_.Report(UserEventKey::PARSE_PRE_RELEASE_VERSION_LIST);
    entries = FileVersionList::parse(VersionHostUrl(), *list.text, kInvalidLinePrefix);
    if (!entries) list.error = "the version list is not valid";
  }
  if (!entries) {
    Log::Info("Get remote version list failed: {0} {1}", url, list.error);
    view_.Report(UserEventKey::DOWNLOAD_PRE_RELEASE_VERSION_LIST_ERROR);
    co_return;
  }
  Remote = std::move(*entries);
  RemoteVersionListContent = std::move(*list.text);
  prepared_ = true;
}

engine::Routine PreReleaseDownloader::genDownloadList() {
  view_.Report(UserEventKey::GEN_PRE_RELEASE_DOWNLOAD_LIST);
  const std::string& bundles = ResourceModule::BundlesPathRelative();
  std::int32_t examined = 0;
  for (const auto& [name, entry] : Remote) {
    if (examined++ % CheckPerFrame == 0) co_await engine::NextFrame();
    if (isHeld(std::string(DirName) + "/" + bundles + name, entry) || isHeld(bundles + name, entry)) continue;
    if (const auto inApp = InApp.find(name); inApp != InApp.end() && inApp->second.MD5 == entry.MD5) continue;
    NeedDownloadFiles.push_back(entry);
  }
}

bool PreReleaseDownloader::isHeld(const std::string& relative, const FileVersion& entry) const {
  return IsDocumentFileMD5(relative, entry.MD5);
}

engine::Routine PreReleaseDownloader::download(std::function<void(Orvane::Downloader&)> onProgress,
                                               std::function<void()> onFinish, std::int32_t maxDownloadTasks) {
  view_.SetLoadingTip("download_files");
  view_.Report(UserEventKey::PRE_RELEASE_RESOURCE_UPDATE_BEGIN);
  Orvane::Downloader downloader(maxDownloadTasks, NeedDownloadFiles, std::move(onProgress), std::string(DirName),
                                settings_, view_);
  co_await downloader.Start(false);
  // The list written by `onFinish` marks the side folder complete.
  if (!downloader.Complete()) co_return;
  view_.Report(UserEventKey::PRE_RELEASE_RESOURCE_UPDATE_END);
  if (onFinish) onFinish();
}

engine::Routine PreReleaseDownloader::DoTransfer() {
  transferred_ = false;
  const fs::path side = DirPath();
  std::vector<fs::path> files;
  CollectTransferFiles(side, files);
  Log::Info("GameVersionList.TransferPreReleaseFiles {0}", files.size());
  const fs::path root = StagedUpdate::DocumentRoot();
  StagedUpdate update(root, *settings_.files, settings_.flushBeforeInstall);
  bool staged = true;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const fs::path target = root / files[i].lexically_relative(side);
    Log::Info("{0} {1}", files[i].string(), target.string());
    const auto bytes = ResourceModule::ReadAllBytes(files[i].string());
    staged = bytes && update.Stage(target, *bytes) && staged;
    view_.SetTransferPercent(static_cast<std::int32_t>(i + 1), static_cast<std::int32_t>(files.size()));
    if ((i + 1) % kTransfersPerFrame == 0) co_await engine::NextFrame();
  }
  if (!staged || !update.Commit()) {
    Log::Error("The pre-release files were not transferred; the update fetches them instead");
    co_return;
  }
  ClearCacheDir();
  transferred_ = true;
}

void PreReleaseDownloader::ClearCacheDir() { ResourceModule::DocumentFiles().RemoveFolder(DirPath()); }

// Written as the document folder's own records are: never through a link in the side folder.
bool PreReleaseDownloader::SetLocalVersion(std::string_view text) {
  return ResMgr::WriteDocFile(VersionFilePath(), codec::AsBytes(text));
}

bool PreReleaseDownloader::SetLocalVersionList(std::string_view content) {
  return ResMgr::WriteDocFile(VersionListPath(), Util::Zip(content));
}

}  // namespace ashen
