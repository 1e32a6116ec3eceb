#include "resource/base_asset_loader.h"

#include "base/log.h"
#include "resource/asset_bundle_loader.h"
#include "resource/asset_bundle_manager.h"
#include "resource/loader_manager.h"
#include "resource/res_mgr.h"

namespace ashen {

void BaseAssetLoader::onCreate() {
  Loader::onCreate();
  reset();
}

void BaseAssetLoader::onDispose() { reset(); }

void BaseAssetLoader::clear() {
  Loader::clear();
  reset();
}

void BaseAssetLoader::reset() {
  AssetPath.clear();
  BundleName.clear();
  AssetType = {};
  IsStatic = false;
  NeedMd5 = false;
  mainAssetBundle_.reset();
  assetBundleLoaderRequestUIDMap_.clear();
  loadedAssetBundleMap_.clear();
  allRequiredAssetBundleNumber_ = 0;
  loadedCompletedAssetBundleNumber_ = 0;
}

std::shared_ptr<BaseAssetLoader> BaseAssetLoader::self() {
  return std::static_pointer_cast<BaseAssetLoader>(shared_from_this());
}

void BaseAssetLoader::onLoad() {
  // Not copied: the bundle manager keeps the list as long as it lives.
  const std::vector<std::string>& deps = ResMgr::assetBundleManager()->GetBundleAllDeps(BundleName);
  allRequiredAssetBundleNumber_ = deps.size() + 1;
  tryLoadAssetBundle(BundleName);
  for (const auto& dep : deps) tryLoadAssetBundle(dep);
}

void BaseAssetLoader::tryLoadAssetBundle(const std::string& bundleName) {
  auto& manager = *ResMgr::assetBundleManager();
  BundlePtr open;
  if (manager.TryGetBundleFormLoaded(bundleName, open)) {
    manager.RetainBundle(bundleName, nullptr);
    onAssetBundleLoadComplete(bundleName, open);
    return;
  }
  auto& loaders = LoaderManager::Instance();
  if (const auto running = loaders.getAssetBundleLoader(bundleName)) {
    joinAssetBundleLoader(bundleName, *running);
    return;
  }
  std::int32_t requestUID = 0;
  const auto loader = loaders.createAssetBundleLoader(bundleName, LoadMethod, {}, requestUID, IsStatic, NeedMd5);
  addBundleRequestUID(bundleName, requestUID);
  loader->addWaitingAssetLoader(requestUID, self());
  loaders.addAssetBundleLoader(loader);
}

void BaseAssetLoader::joinAssetBundleLoader(const std::string& bundleName, AssetBundleLoader& loader) {
  const std::int32_t requestUID = LoaderManager::GetNextRequestUID();
  addBundleRequestUID(bundleName, requestUID);
  loader.bindRequest(requestUID, {});
  loader.addWaitingAssetLoader(requestUID, self());
  if (LoadMethod == ResourceLoadMethod::SYNC && loader.LoadMethod == ResourceLoadMethod::SYNC_WITH_QUEUE) {
    loader.loadImmediate();
  }
}

void BaseAssetLoader::onAssetBundleLoadComplete(std::string_view bundleName, const BundlePtr& bundle) {
  ++loadedCompletedAssetBundleNumber_;
  if (bundleName == BundleName) mainAssetBundle_ = bundle;
  if (assetBundleLoaderRequestUIDMap_.contains(bundleName)) removeBundleRequestUID(bundleName);
  if (bundle && bundle->isValid()) loadedAssetBundleMap_.tryEmplace(bundleName, bundle);
  if (loadedCompletedAssetBundleNumber_ < allRequiredAssetBundleNumber_) return;
  if (loadedAssetBundleMap_.size() == allRequiredAssetBundleNumber_) {
    onAssetLoadComplete();
  } else {
    failed();
  }
}

bool BaseAssetLoader::awaitsBundle(std::string_view bundleName, std::int32_t requestUID) const {
  const auto found = assetBundleLoaderRequestUIDMap_.find(bundleName);
  return found != assetBundleLoaderRequestUIDMap_.end() && found->second == requestUID;
}

void BaseAssetLoader::onLoadImmediate() {
  // Every bundle still awaited is read now, those another request started included, so the
  // asset is ready when this call returns. A bundle that arrives leaves the table, so the next
  // one is looked up afresh after each read.
  while (const auto loader = nextQueuedBundleLoader()) loader->loadImmediate();
}

std::shared_ptr<AssetBundleLoader> BaseAssetLoader::nextQueuedBundleLoader() const {
  for (const auto& [name, requestUID] : assetBundleLoaderRequestUIDMap_) {
    auto loader = LoaderManager::Instance().getAssetBundleLoader(name);
    if (loader && !loader->IsDone() && !loader->IsLoading()) return loader;
  }
  return nullptr;
}

void BaseAssetLoader::releaseLoadedBundles() {
  for (const auto& [name, bundle] : loadedAssetBundleMap_) ResMgr::assetBundleManager()->ReleaseBundle(name);
  loadedAssetBundleMap_.clear();
}

void BaseAssetLoader::onFailed() {
  mainAssetBundle_.reset();
  dropAsset();
  releaseLoadedBundles();
}

void BaseAssetLoader::onCancel() {
  // Every bundle request still open is withdrawn, those on loaders other requests started
  // included: their completion must not reach this loader once it is back in its pool.
  while (!assetBundleLoaderRequestUIDMap_.empty()) {
    const auto first = assetBundleLoaderRequestUIDMap_.begin();
    const std::int32_t requestUID = first->second;
    assetBundleLoaderRequestUIDMap_.erase(first);
    LoaderManager::Instance().cancelAssetBundleRequest(requestUID);
  }
  releaseLoadedBundles();
  complete();
}

void BaseAssetLoader::onErrorInfo() { Log::Error("{0}", "Asset:" + AssetPath + "加载失败!"); }

void BaseAssetLoader::addBundleRequestUID(const std::string& bundleName, std::int32_t requestUID) {
  if (!assetBundleLoaderRequestUIDMap_.tryEmplace(bundleName, requestUID)) {
    Log::Error("Asset:{0}理论上不可能同时添加相同AB的请求,添加请求UID:{1}失败!", AssetPath, requestUID);
  }
}

void BaseAssetLoader::removeBundleRequestUID(std::string_view bundleName) {
  const auto found = assetBundleLoaderRequestUIDMap_.find(bundleName);
  if (found == assetBundleLoaderRequestUIDMap_.end()) {
    Log::Error("{0}", "找不到Asset:" + AssetPath + "Bundle:" + std::string(bundleName) + "的请求UID，移除请求UID失败!");
    return;
  }
  assetBundleLoaderRequestUIDMap_.erase(found);
}

}  // namespace ashen
