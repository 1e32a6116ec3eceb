// LoaderManager: the running asset and bundle loaders, the open request numbers, and the queue of
// bundle reads it starts a few per frame, so that a burst of queued requests does not stall one
// frame. Request numbers are unique for the process; 0 never names a request. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "resource/asset_bundle_loader.h"
#include "resource/asset_bundle_manager.h"
#include "resource/base_asset_loader.h"
#include "resource/loader_map.h"
#include "resource/resource_load_method.h"

namespace ashen {

template <typename T>
class AssetLoader;

class LoaderManager {
 public:
  // Seconds on any monotonic scale; what counts is the difference within one frame.
  using Clock = std::function<double()>;

  static constexpr std::int32_t MAX_LOADED_ASSET_BUNDLE_NUMBER_PER_FRAME = 2;
  static constexpr double LOAD_TIME_LIMIT_PER_FRAME = 0.05;

  static std::int32_t FRAME;
  static std::int32_t NextRequestUID;

  static LoaderManager& Instance();
  static std::int32_t GetNextRequestUID();

  // Fills the loader pools.
  void init();
  void initPool();
  // Starts queued bundle reads: at least one, then more while fewer than two were started and
  // the frame's starting time is under its limit.
  void update();
  // Forgets every loader, request and idle pooled loader; request numbers keep counting.
  void dispose();
  // The clock that measures the starting time of queued reads; the real clock when empty.
  void setClock(Clock clock);

  // From the pool, for a new request number (`requestUID`), bound only when a callback is given
  // (defined in asset_loader.h).
  template <typename T>
  std::shared_ptr<AssetLoader<T>> createAssetLoader(std::string_view assetPath, std::string_view bundleName,
                                                    ResourceLoadMethod method, typename AssetLoader<T>::Callback callback,
                                                    typename AssetLoader<T>::CompleteCallback completion,
                                                    std::int32_t& requestUID, bool needMd5, bool isStatic);
  // From the pool, bound to a new request number (`requestUID`) with `callback`.
  std::shared_ptr<AssetBundleLoader> createAssetBundleLoader(std::string_view bundleName, ResourceLoadMethod method,
                                                             AssetBundleLoader::BundleCallback callback,
                                                             std::int32_t& requestUID, bool isStatic, bool needMd5);
  // Registers the loader and starts it.
  void addAssetLoader(const std::shared_ptr<BaseAssetLoader>& loader);
  // Registers the loader; a queued one waits for update, the other starts now.
  void addAssetBundleLoader(const std::shared_ptr<AssetBundleLoader>& loader);
  bool removeAssetLoader(const BaseAssetLoader& loader);
  bool removeAssetBundleLoader(const AssetBundleLoader& loader);
  std::shared_ptr<BaseAssetLoader> getAssetLoader(std::string_view assetPath) const;
  std::shared_ptr<AssetBundleLoader> getAssetBundleLoader(std::string_view bundleName) const;
  void removeFromQueue(const AssetBundleLoader& loader);

  void addAssetRequestUID(std::int32_t requestUID, std::string_view assetPath);
  void removeAssetRequestUID(std::int32_t requestUID, std::string_view assetPath);
  void addAssetBundleRequestUID(std::int32_t requestUID, std::string_view bundleName);
  void removeAssetBundleRequestUID(std::int32_t requestUID, std::string_view bundleName);

  // True for 0 and for a request withdrawn now; false for a number that names no open request.
  bool cancelAssetRequest(std::int32_t requestUID);
  bool cancelAssetBundleRequest(std::int32_t requestUID);

  using AssetLoaderMap = LoaderMap<std::string, std::shared_ptr<BaseAssetLoader>>;
  using AssetBundleLoaderMap = LoaderMap<std::string, std::shared_ptr<AssetBundleLoader>>;
  using RequestUIDMap = LoaderMap<std::int32_t, std::string>;
  using WaitQueue = std::vector<std::shared_ptr<AssetBundleLoader>>;

  const AssetLoaderMap& AllAssetLoaderMap() const { return allAssetLoaderMap_; }
  const AssetBundleLoaderMap& AllAssetBundleLoaderMap() const { return allAssetBundleLoaderMap_; }
  // Front first.
  const WaitQueue& AllWaitLoadedAssetBundleLoaderQueue() const { return waitQueue_; }
  const RequestUIDMap& AssetRequestUIDMap() const { return assetRequestUIDMap_; }
  const RequestUIDMap& AssetBundleRequestUIDMap() const { return assetBundleRequestUIDMap_; }

 private:
  LoaderManager() = default;
  double now() const;

  // The tables keep their nodes and the queue its capacity, so that once they have grown a
  // request costs no allocation here.
  AssetLoaderMap allAssetLoaderMap_;
  AssetBundleLoaderMap allAssetBundleLoaderMap_;
  WaitQueue waitQueue_;
  RequestUIDMap assetRequestUIDMap_;
  RequestUIDMap assetBundleRequestUIDMap_;
  std::int32_t currentPopCount_ = 0;
  double startLoadTime_ = 0;
  Clock clock_;
};

}  // namespace ashen
