#include "hotupdate/file_version_list.h"

#include <charconv>
#include <filesystem>

#include "base/log.h"
#include "base/run_state.h"
#include "hotupdate/downloader.h"
#include "hotupdate/game_version.h"
#include "hotupdate/gate_config.h"
#include "hotupdate/hot_update_state.h"
#include "hotupdate/remote_version_list.h"
#include "platform/engine/engine.h"
#include "platform/fs/safe_content_path.h"
#include "platform/log/engine_log.h"
#include "resource/res_mgr.h"
#include "resource/resource_module.h"
#include "resource/util.h"

namespace ashen {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDynFolder = "dynamicres/";
constexpr std::string_view kPreHotUpdatePrefix = "PreHotUpdate/";
// Before this version the client kept dynamic files whose digest had not changed without
// checking them, so they may be damaged.
constexpr std::string_view kCheckedDynVersion = "1.2.1711008000";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

struct ListLine {
  std::string_view name;
  std::string_view md5;
  std::string_view size;
};

// Splits the text into lines of three fields; calls `onLine` for each, `onInvalid` for each
// non-empty line that lacks them.
template <typename OnLine, typename OnInvalid>
void ForEachLine(std::string_view content, OnLine onLine, OnInvalid onInvalid) {
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
    if (line.empty()) continue;
    const std::size_t first = line.find('|');
    const std::size_t second = first == std::string_view::npos ? first : line.find('|', first + 1);
    if (second == std::string_view::npos || line.find('|', second + 1) != std::string_view::npos) {
      onInvalid(line.substr(0, first));
      continue;
    }
    onLine(ListLine{line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)});
  }
}

std::optional<std::int64_t> ParseSize(std::string_view text) {
  text = Trim(text);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || value < 0) return std::nullopt;
  return value;
}

bool DocumentFileExists(const std::string& relative) {
  std::error_code error;
  return fs::is_regular_file(ResourceModule::DocumentPath() + relative, error);
}

}  // namespace

FileVersionList::FileVersionList(std::string folder, bool compareHotUpdatedFiles, bool background,
                                 HotUpdateContext context)
    : downloadDir(std::move(folder)),
      CompareHotUpdatedFiles(compareHotUpdatedFiles),
      isBackground(background),
      context_(std::move(context)) {}

std::string FileVersionList::VersionListPath() { return ResourceModule::BundlesPathRelative() + "version_list"; }
std::string FileVersionList::DynVersionListPath() {
  return ResourceModule::BundlesPathRelative() + "dynamicres_version_list";
}
std::string FileVersionList::LocalDynVerListPath() { return ResourceModule::DocumentPath() + "dynamicres_version_list"; }

std::optional<FileVersionMap> FileVersionList::parse(const std::string& hostUrl, std::string_view content,
                                                     std::string_view invalidLinePrefix) {
  FileVersionMap entries;
  bool valid = true;
  const std::string urlPrefix = hostUrl + "/" + ResourceModule::BundlesPathRelative();
  ForEachLine(
      content,
      [&](const ListLine& line) {
        const auto size = ParseSize(line.size);
        if (!size) {
          Log::Error("Invalid version list: the size of {0} is not a number", line.name);
          valid = false;
          return;
        }
        const std::string name(line.name);
        if (!files::SafeContentPath::IsListedNameSafe(name)) {
          Log::Error("Unsafe file name in version list refused: {0}", name);
          return;
        }
        FileVersion entry{name, urlPrefix + name + "." + std::string(line.md5), std::string(line.md5), *size, 0, 0};
        if (!entries.emplace(name, std::move(entry)).second) {
          Log::Error("Invalid version list: {0} is listed twice", name);
          valid = false;
        }
      },
      [&](std::string_view first) {
        if (!first.empty()) Log::Info("{0}{1}", invalidLinePrefix, first);
      });
  if (!valid) return std::nullopt;
  return entries;
}

engine::Routine FileVersionList::Prepare() {
  initLocal();
  co_await SyncRemote();
  if (!prepared_) co_return;
  co_await GenDownloadList();
}

void FileVersionList::initLocal() {
  const auto text = ResMgr::LoadAndUnzipInAppFile(VersionListPath());
  InApp = text ? parse(context_.versionHostUrl(), *text).value_or(FileVersionMap{}) : FileVersionMap{};
}

// Each failure rotates the server and asks the player through the retry alert; the next
// attempt starts when the player presses it.
engine::Routine FileVersionList::SyncRemote() {
  HotUpdateView& view = *context_.view;
  while (true) {
    std::string url;
    std::string error;
    co_await fetchRemote(url, error);
    if (prepared_) co_return;
    Log::Error("Get remote version list failed: {0} {1}", url, error);
    GateConfig::UseNextCDN();
    view.Report(CompareHotUpdatedFiles ? UserEventKey::DOWNLOAD_PRE_HOTUPDATE_VERSION_LIST_ERROR
                                       : UserEventKey::DOWNLOAD_VERSION_LIST_ERROR);
    if (!view.IsOpen()) co_return;
    co_await view.AlertRetry("Get remote version list failed: " + url + " " + error);
  }
}

engine::Routine FileVersionList::fetchRemote(std::string& url, std::string& error) {
  HotUpdateView& view = *context_.view;
  view.SetLoadingTip("download_versionlist");
  view.Report(CompareHotUpdatedFiles ? UserEventKey::DOWNLOAD_PRE_HOTUPDATE_VERSION_LIST
                                     : UserEventKey::DOWNLOAD_VERSION_LIST);
  url = context_.versionListUrl();
  RemoteVersionList list;
  co_await list.Fetch(url, context_.settings);
  if (list.text) {
    view.Report(CompareHotUpdatedFiles ? UserEventKey::PARSE_PRE_HOTUPDATE_VERSION_LIST
                                       : UserEventKey::PARSE_VERSION_LIST);
    view.SetLoadingTip("gen_versionlist");
    if (auto entries = parse(context_.versionHostUrl(), *list.text)) {
      Remote = std::move(*entries);
      RemoteVersionListContent = std::move(*list.text);
      prepared_ = true;
      co_return;
    }
    list.error = "the version list is not valid";
  }
  error = list.error;
}

engine::Routine FileVersionList::GenDownloadList() {
  const auto total = static_cast<std::int32_t>(Remote.size());
  std::int32_t examined = 0;
  context_.view->Report(CompareHotUpdatedFiles ? UserEventKey::GENERATE_PRE_HOTUPDATE_DOWNLOAD_LIST
                                               : UserEventKey::GEN_DOWNLOAD_LIST);
  const std::string& bundles = ResourceModule::BundlesPathRelative();
  presentFiles_ = PresentFileIndex::Load();
  for (const auto& [name, entry] : Remote) {
    context_.view->SetFileCheckPercent(examined, total);
    if (examined++ % CheckPerFrame == 0) co_await engine::NextFrame();
    const std::string rel = downloadDir.empty() ? bundles + name : downloadDir + "/" + bundles + name;
    if (checkFileMD5(rel, entry)) continue;
    if (CompareHotUpdatedFiles && !downloadDir.empty() && checkFileMD5(bundles + name, entry)) continue;
    if (const auto inApp = InApp.find(name); inApp != InApp.end() && inApp->second.MD5 == entry.MD5) continue;
    addNewFile(entry);
  }
  presentFiles_.Save();
}

bool FileVersionList::checkFileMD5(const std::string& relPath, const FileVersion& remoteFile) {
  if (!DocumentFileExists(relPath)) return false;
  if (presentFiles_.Md5(relPath) != remoteFile.MD5) {
    addNewFile(remoteFile);
  } else if (relPath.starts_with(kPreHotUpdatePrefix)) {
    AllDownloadFiles.push_back(remoteFile);
  }
  return true;
}

void FileVersionList::addNewFile(const FileVersion& remoteFile) {
  NeedDownloadFiles.push_back(remoteFile);
  AllDownloadFiles.push_back(remoteFile);
}

engine::Routine FileVersionList::Download(std::function<void(Orvane::Downloader&)> onProgress,
                                          std::function<void()> onFinish, std::int32_t maxDownloadTasks,
                                          StagedUpdate::Records records) {
  log::EngineLog::Write(log::LogKind::Message, "NeedDownload Count=" + std::to_string(NeedDownloadFiles.size()));
  HotUpdateView& view = *context_.view;
  if (!isBackground) {
    view.SetLoadingTip("download_files");
    view.Report(CompareHotUpdatedFiles ? UserEventKey::PRE_HOT_UPDATE_RES_UPDATE_BEGIN : UserEventKey::RES_UPDATE_BEGIN);
  }
  Orvane::Downloader downloader(maxDownloadTasks, NeedDownloadFiles, std::move(onProgress), downloadDir,
                                context_.settings, view);
  downloader.RecordWith(std::move(records));
  co_await downloader.Start(false);
  if (!downloader.Complete()) co_return;
  downloaded_ = true;
  if (!isBackground) {
    view.Report(CompareHotUpdatedFiles ? UserEventKey::PRE_HOT_UPDATE_RES_UPDATE_END : UserEventKey::RES_UPDATE_END);
  }
  if (onFinish) onFinish();
}

std::optional<FileVersionList::DynTable> FileVersionList::readDynList() {
  const auto text = DocumentFileExists("dynamicres_version_list")
                        ? ResMgr::LoadAndUnzipFile("dynamicres_version_list")
                        : ResMgr::LoadAndUnzipInAppFile(DynVersionListPath());
  if (!text) return std::nullopt;
  DynTable table;
  ForEachLine(
      *text, [&](const ListLine& line) { table[std::string(line.name)] = std::string(line.md5); },
      [](std::string_view) {});
  return table;
}

FileVersionList::Shared& FileVersionList::shared() { return RunState<HotUpdateState>::Current().fileVersionList; }

engine::Routine FileVersionList::ReadOldDyn() {
  Shared& tables = shared();
  tables.OldDyn = readDynList();
  if (!tables.OldDyn) tables.IsDynChanged = true;
  co_await engine::NextFrame();
}

void FileVersionList::ReadNewDyn() {
  if (!DocumentFileExists("dynamicres_version_list")) return;
  Shared& tables = shared();
  const auto current = readDynList();
  if (!current || !tables.OldDyn) {
    tables.IsDynChanged = true;
    return;
  }
  const bool early = Version(kCheckedDynVersion) > GameVersion::state().LocalVersion;
  const std::string folder = ResourceModule::DocumentPath() + ResourceModule::BundlesPathRelative() + std::string(kDynFolder);
  for (const auto& [name, md5] : *current) {
    const auto old = tables.OldDyn->find(name);
    if (old == tables.OldDyn->end() || !files::SafeContentPath::IsListedNameSafe(name)) continue;
    const std::string file = folder + name;
    std::error_code error;
    if (!fs::is_regular_file(file, error)) continue;
    if (md5 != old->second || (early && Util::md5file(file) != md5)) ResourceModule::DocumentFiles().Remove(file);
  }
  tables.NewDyn = DynTable{};
  tables.IsDynChanged = true;
}

void FileVersionList::CleanDynDic() {
  Shared& tables = shared();
  if (tables.OldDyn) tables.OldDyn->clear();
  if (tables.NewDyn) tables.NewDyn->clear();
}

}  // namespace ashen
