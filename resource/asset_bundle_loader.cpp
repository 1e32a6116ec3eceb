/*
 * Gets one bundle, from the manager's loaded table or by a synchronous read, and hands the outcome
 * to everyone bound to the loader. onLoad() ends either in failed() or in
 * onAssetBundleLoadComplete(), which takes the references before complete() leads to delivery.
 * onComplete() strikes the loader from LoaderManager, then deliver() gathers the request callbacks
 * and walks the listeners. BundleName must be set before requests are bound, because their numbers
 * are registered under it.
 */
#include "resource/asset_bundle_loader.h"

#include <algorithm>

#include "base/log.h"
#include "resource/asset_bundle_manager.h"
#include "resource/base_asset_loader.h"
#include "resource/loader_manager.h"
#include "resource/res_mgr.h"

namespace ashen {

void AssetBundleLoader::onCreate() {
  Loader::onCreate();
  reset();
}

void AssetBundleLoader::onDispose() { reset(); }

void AssetBundleLoader::clear() {
  Loader::clear();
  reset();
}

// Only the pointer to the bundle is dropped. References counted in the manager stay, since they
// belong to the requests.
void AssetBundleLoader::reset() {
  BundleName.clear();
  IsStatic = false;
  NeedMd5 = false;
  mMainAssetBundle.reset();
  requestCallBackMap_.clear();
  loadCompleteCBList_.clear();
  logicalCallbackList_.clear();
}

bool AssetBundleLoader::bindRequest(std::int32_t requestUID, BundleCallback callback) {
  // A number bound twice keeps its first callback, and nothing is registered a second time.
  if (!requestCallBackMap_.tryEmplace(requestUID, std::move(callback))) {
    Log::Error("重复绑定相同请求UID:{0}回调,绑定AssetBundle请求回调失败!", requestUID);
    return false;
  }
  LoaderManager::Instance().addAssetBundleRequestUID(requestUID, BundleName);
  return true;
}

void AssetBundleLoader::addCompleteCallBack(std::int32_t ownerUID, CompleteCallback callback) {
  // The null waiter marks this entry as a plain callback; deliverTo() tells the two kinds apart by
  // it.
  loadCompleteCBList_.push_back({ownerUID, nullptr, std::move(callback)});
}

void AssetBundleLoader::addWaitingAssetLoader(std::int32_t requestUID, std::shared_ptr<BaseAssetLoader> waiter) {
  loadCompleteCBList_.push_back({requestUID, std::move(waiter), nullptr});
}

bool AssetBundleLoader::hasCompleteCallBack(std::int32_t ownerUID) const {
  return std::ranges::any_of(loadCompleteCBList_, [ownerUID](const auto& entry) { return entry.ownerUID == ownerUID; });
}

bool AssetBundleLoader::cancelRequest(std::int32_t requestUID) {
  if (!requestCallBackMap_.contains(requestUID)) {
    Log::Error("找不到请求UID:{0}回调,移除AssetBundle请求回调失败!", requestUID);
    return false;
  }
  removeRequest(requestUID);
  // Withdraws the listeners that came with this request. Entries under kNoRequest or another
  // number stay.
  std::erase_if(loadCompleteCBList_, [requestUID](const auto& entry) { return entry.ownerUID == requestUID; });
  // The last request takes the whole load with it, and a cancelled loader delivers nothing, not
  // even to kNoRequest listeners.
  if (requestCallBackMap_.empty()) cancel();
  return true;
}

// Unlike cancelRequest(), this leaves the request's listeners in place and never cancels the
// loader.
bool AssetBundleLoader::removeRequest(std::int32_t requestUID) {
  if (!requestCallBackMap_.erase(requestUID)) {
    Log::Error("找不到请求UID:{0}请求,移除AssetBundle请求失败!", requestUID);
    return false;
  }
  LoaderManager::Instance().removeAssetBundleRequestUID(requestUID, BundleName);
  return true;
}

void AssetBundleLoader::onLoad() {
  auto& manager = *ResMgr::assetBundleManager();
  BundlePtr bundle;
  // Another path may have opened the bundle while this loader waited, so the file isn't read
  // twice.
  if (manager.TryGetBundleFormLoaded(BundleName, bundle)) {
    onAssetBundleLoadComplete(bundle);
    return;
  }
  if (LoadMethod != ResourceLoadMethod::SYNC && LoadMethod != ResourceLoadMethod::SYNC_WITH_QUEUE) {
    Log::Error("未支持的加载方式:{0}", static_cast<std::int32_t>(LoadMethod));
    failed();
    return;
  }
  bundle = manager.LoadBundleFileSync(BundleName, NeedMd5);
  if (!bundle || !bundle->isValid()) {
    failed();
    return;
  }
  manager.RegisterLoadedBundle(BundleName, bundle, IsStatic);
  onAssetBundleLoadComplete(bundle);
}

void AssetBundleLoader::onAssetBundleLoadComplete(const BundlePtr& bundle) {
  mMainAssetBundle = bundle;
  if (bundle && bundle->isValid()) {
    AssetBundleManager& manager = *ResMgr::assetBundleManager();
    // One reference for each bound request: three requests raise the count by three. This comes
    // before complete(), because a callback may release at once, and a release at zero is only
    // logged, which would leave the later reference without a counterpart.
    for (std::size_t i = 0; i < requestCallBackMap_.size(); ++i) manager.RetainBundle(BundleName, nullptr);
  }
  complete();
}

void AssetBundleLoader::onLoadImmediate() {
  if (IsLoading()) return;
  // Taken out of the queue first, so that the queue doesn't start the same load again.
  LoaderManager::Instance().removeFromQueue(*this);
  load();
}

void AssetBundleLoader::onFailed() { Log::Error("{0}", "Bundle:" + BundleName + "加载失败!"); }

void AssetBundleLoader::onErrorInfo() { Log::Error("{0}", "单个Bundle:" + BundleName + "加载失败!"); }

void AssetBundleLoader::onCancel() {
  if (!IsLoading()) LoaderManager::Instance().removeFromQueue(*this);
  complete();
}

void AssetBundleLoader::onComplete() {
  // Leaving the manager may drop the last other owner, and the lines below still use the members.
  const auto keepAlive = shared_from_this();
  auto& loaders = LoaderManager::Instance();
  for (const auto& [requestUID, callback] : requestCallBackMap_) loaders.removeAssetBundleRequestUID(requestUID, BundleName);
  loaders.removeAssetBundleLoader(*this);
  deliverThenRecycle([this] {
    if (!IsCancel()) deliver();
  });
}

void AssetBundleLoader::deliver() {
  logicalCallbackList_.clear();
  // The callbacks are moved out, so the map keeps its keys but can't deliver a second time. Empty
  // callbacks are passed along too, and the receiver has to check for them.
  for (auto& [requestUID, callback] : requestCallBackMap_) logicalCallbackList_.push_back(std::move(callback));
  for (const auto& entry : loadCompleteCBList_) deliverTo(entry);
}

void AssetBundleLoader::deliverTo(const CompleteCallBack& entry) {
  if (!entry.waiter) {
    entry.callback(BundleName, mMainAssetBundle, logicalCallbackList_);
    return;
  }
  // Asked at the moment of the call and not when the list was built, since an earlier entry's
  // callback may have cancelled this one.
  if (entry.waiter->awaitsBundle(BundleName, entry.ownerUID)) {
    entry.waiter->onAssetBundleLoadComplete(BundleName, mMainAssetBundle);
  } else if (mMainAssetBundle && mMainAssetBundle->isValid()) {
    // Withdrawn by a callback earlier in this delivery: its request's reference goes back.
    ResMgr::assetBundleManager()->ReleaseBundle(BundleName);
  }
}

}  // namespace ashen
