// AssetLoader<T>: one running load of an asset path as T, shared by every request for that path
// while it runs. Once the asset is read the cache entry and the bundles hold one reference per
// request, and each request's callback receives the asset in binding order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "resource/asset_bundle_manager.h"
#include "resource/base_asset_loader.h"
#include "resource/bundle_naming.h"
#include "resource/loaded_s_assets.h"
#include "resource/loader_manager.h"
#include "resource/loader_map.h"
#include "resource/obj_pool.h"

namespace ashen {

template <typename T>
class AssetLoader final : public BaseAssetLoader {
 public:
  using Callback = AssetBundleManager::AssetCallback<T>;
  using CompleteCallback = std::function<void(std::string_view assetPath, std::string_view bundleName,
                                              const std::shared_ptr<T>& asset, const std::vector<Callback>& callbacks)>;

  CompleteCallback LoadCompleteCallBack;

  void onCreate() override {
    BaseAssetLoader::onCreate();
    reset();
  }
  void onDispose() override {
    BaseAssetLoader::onDispose();
    reset();
  }
  void clear() override {
    BaseAssetLoader::clear();
    reset();
  }

  // False, logged, for a number bound already. The callback may be empty.
  bool bindRequest(std::int32_t requestUID, Callback callback) {
    if (!requestCallBackMap_.tryEmplace(requestUID, std::move(callback))) {
      Log::Error("重复绑定相同请求UID:{0}回调,绑定Asset请求回调失败!", requestUID);
      return false;
    }
    LoaderManager::Instance().addAssetRequestUID(requestUID, AssetPath);
    return true;
  }

  // A request served without a number to cancel it by.
  void addUnboundRequest() { ++unboundRequestNumber_; }

  bool cancelRequest(std::int32_t requestUID) override {
    if (!requestCallBackMap_.contains(requestUID)) {
      Log::Error("找不到请求UID:{0}请求,取消Asset请求失败!", requestUID);
      return false;
    }
    removeRequest(requestUID);
    if (requestNumber() == 0) cancel();
    return true;
  }

  bool removeRequest(std::int32_t requestUID) {
    if (!requestCallBackMap_.erase(requestUID)) {
      Log::Error("找不到请求UID:{0}请求,移除Asset请求失败!", requestUID);
      return false;
    }
    LoaderManager::Instance().removeAssetRequestUID(requestUID, AssetPath);
    return true;
  }

 protected:
  void onAssetLoadComplete() override {
    auto object = mainAssetBundle_->LoadObject<T>(BundleNaming::GetAssetName(AssetPath));
    if (!object) {
      failed();
      return;
    }
    std::size_t handOuts = requestNumber();
    if (LoadedSAssets::Contains<T>(AssetPath)) {
      // Cached meanwhile by a direct load: every request is one more hand-out of that entry,
      // which takes its own bundle references.
      releaseLoadedBundles();
    } else {
      LoadedSAssets::AddAsset<T>(AssetPath, object, BundleName);
      --handOuts;
    }
    for (std::size_t i = 0; i < handOuts; ++i) object = LoadedSAssets::Get<T>(AssetPath);
    asset_ = std::move(object);
    complete();
  }

  void dropAsset() override { asset_.reset(); }

  void onComplete() override {
    const auto keepAlive = shared_from_this();
    auto& loaders = LoaderManager::Instance();
    for (const auto& [requestUID, callback] : requestCallBackMap_) loaders.removeAssetRequestUID(requestUID, AssetPath);
    loaders.removeAssetLoader(*this);
    deliverThenRecycle([this] {
      if (IsCancel() || !LoadCompleteCallBack) return;
      logicalCallbackList_.clear();
      for (auto& [requestUID, callback] : requestCallBackMap_) logicalCallbackList_.push_back(std::move(callback));
      LoadCompleteCallBack(AssetPath, BundleName, asset_, logicalCallbackList_);
    });
  }

 private:
  std::size_t requestNumber() const { return requestCallBackMap_.size() + unboundRequestNumber_; }

  void reset() {
    LoadCompleteCallBack = nullptr;
    requestCallBackMap_.clear();
    logicalCallbackList_.clear();
    unboundRequestNumber_ = 0;
    asset_.reset();
  }

  // Ordered by number, which is binding order. The table and the list keep their capacity when
  // the loader is recycled, so a warm loader binds and delivers without allocating.
  LoaderMap<std::int32_t, Callback> requestCallBackMap_;
  // The bound requests' callbacks in binding order, gathered for delivery.
  std::vector<Callback> logicalCallbackList_;
  std::size_t unboundRequestNumber_ = 0;
  std::shared_ptr<T> asset_;
};

template <typename T>
std::shared_ptr<AssetLoader<T>> LoaderManager::createAssetLoader(std::string_view assetPath, std::string_view bundleName,
                                                                 ResourceLoadMethod method,
                                                                 typename AssetLoader<T>::Callback callback,
                                                                 typename AssetLoader<T>::CompleteCallback completion,
                                                                 std::int32_t& requestUID, bool needMd5, bool isStatic) {
  auto loader = ObjPool::Instance().pop<AssetLoader<T>>();
  loader->AssetPath.assign(assetPath);
  loader->BundleName.assign(bundleName);
  loader->AssetType = T::kType;
  loader->LoadMethod = method;
  requestUID = GetNextRequestUID();
  if (callback) {
    loader->bindRequest(requestUID, std::move(callback));
  } else {
    loader->addUnboundRequest();
  }
  loader->LoadCompleteCallBack = std::move(completion);
  loader->NeedMd5 = needMd5;
  loader->IsStatic = isStatic;
  return loader;
}

template <typename T>
std::int32_t AssetBundleManager::GetAssetWithLoadMethod(std::string_view assetPath, AssetCallback<T> callback,
                                                        ResourceLoadMethod method, bool isStatic) {
  if (assetPath.empty()) {
    Log::Error("不支持加载空Asset名!");
    return 0;
  }
  if (auto cached = LoadedSAssets::Get<T>(assetPath)) {
    if (callback) callback(cached);
    return 0;
  }
  auto& loaders = LoaderManager::Instance();
  if (const auto running = loaders.getAssetLoader(assetPath)) {
    if (running->AssetType != T::kType) {
      Log::Error("{0}", "Asset:" + std::string(assetPath) + " is being loaded as another type; this request is dropped");
      return 0;
    }
    auto& loader = static_cast<AssetLoader<T>&>(*running);
    const std::int32_t requestUID = LoaderManager::GetNextRequestUID();
    loader.bindRequest(requestUID, std::move(callback));
    if (method == ResourceLoadMethod::SYNC && loader.LoadMethod == ResourceLoadMethod::SYNC_WITH_QUEUE) {
      loader.loadImmediate();
    }
    return requestUID;
  }
  std::int32_t requestUID = 0;
  const auto loader = loaders.createAssetLoader<T>(assetPath, BundleNaming::GetBundleName(assetPath), method,
                                                   std::move(callback), &AssetBundleManager::onAssetLoaderComplete<T>,
                                                   requestUID, IsByteLoaded(assetPath), isStatic);
  loaders.addAssetLoader(loader);
  return requestUID;
}

}  // namespace ashen
