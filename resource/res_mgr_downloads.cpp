// ResMgr's background downloads: the one manager of the run and the calls forwarded to it.
#include <memory>
#include <utility>

#include "hotupdate/background/download_manager.h"
#include "resource/res_mgr.h"

namespace ashen {
namespace {

using GameEngine::Download::DownloadManager;

template <typename Call>
void WithManager(const Call& call) {
  if (const std::shared_ptr<DownloadManager> manager = ResMgr::state().downloadManager) call(*manager);
}

}  // namespace

void ResMgr::InitDownTask(std::function<void(const std::string& event, const std::string& text)> sendEvent) {
  ClearDownloadMgr();
  GameEngine::Download::DownloadSettings settings = state().downloadSettings;
  if (sendEvent) settings.sendEvent = std::move(sendEvent);
  state().downloadManager = std::make_shared<DownloadManager>(std::move(settings));
}

GameEngine::Download::DownloadManager* ResMgr::downloadManager() { return state().downloadManager.get(); }

void ResMgr::SetTaskCore(std::int32_t core, std::int32_t kbs) {
  WithManager([&](DownloadManager& manager) { manager.SetTaskCore(core, kbs); });
}

void ResMgr::TaskEnqueue(GameEngine::Download::DownloadTaskInfo taskInfo) {
  WithManager([&](DownloadManager& manager) { manager.Enqueue(std::move(taskInfo)); });
}

void ResMgr::TaskUpdateOrder(const std::string& saveName, float timestamp, bool manualFirst) {
  WithManager([&](DownloadManager& manager) { manager.TaskUpDateOrder(saveName, timestamp, manualFirst); });
}

void ResMgr::ReStartDown() {
  WithManager([](DownloadManager& manager) { manager.ReStartDown(); });
}

void ResMgr::StopDown() {
  WithManager([](DownloadManager& manager) { manager.StopDown(); });
}

void ResMgr::DownLoadResByLua(const std::string& resPath, std::function<void(const std::string&)> callback) {
  WithManager([&](DownloadManager& manager) { manager.LoadResByLua(resPath, std::move(callback)); });
}

void ResMgr::SetLuaLoadResFun(
    std::function<void(const std::string& resPath, const std::function<void(const std::string&)>& cb,
                       const std::function<void(const std::string&)>& pass)>
        loader) {
  WithManager([&](DownloadManager& manager) { manager._loadResJionLuaDynamicLoad = std::move(loader); });
}

void ResMgr::SetLuaGetAssetFullName(std::function<std::optional<std::string>(const std::string& path)> fullPath) {
  WithManager([&](DownloadManager& manager) { manager._getResFullPathFunc = std::move(fullPath); });
}

std::optional<std::string> ResMgr::GetAssetFullName(const std::string& path) {
  const std::shared_ptr<DownloadManager> manager = state().downloadManager;
  return manager ? manager->GetAssetFullPath(path) : std::nullopt;
}

void ResMgr::ClearDownloadMgr() {
  const std::shared_ptr<DownloadManager> manager = std::move(state().downloadManager);
  if (manager) manager->Dispose();
}

}  // namespace ashen
