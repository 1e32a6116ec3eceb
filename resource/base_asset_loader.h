// BaseAssetLoader: what an asset load does whatever the asset's type: it gathers the asset's
// bundle and every dependency (open already, through a running bundle loader, or through one it
// starts), holding one reference on each, and reads the asset once all have reported back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bundle/bundle.h"
#include "platform/bundle/object_type.h"
#include "resource/loader.h"
#include "resource/loader_map.h"

namespace ashen {

class AssetBundleLoader;

class BaseAssetLoader : public Loader {
 public:
  using BundlePtr = std::shared_ptr<bundle::Bundle>;

  std::string AssetPath;
  std::string BundleName;
  bundle::ObjectType AssetType{};
  bool IsStatic = false;
  bool NeedMd5 = false;

  void onCreate() override;
  void onDispose() override;
  void clear() override;

  // For the bundle loaders this load waits for: whether it still waits for `bundleName` under
  // `requestUID`, and the bundle's arrival (none or invalid when it failed).
  bool awaitsBundle(std::string_view bundleName, std::int32_t requestUID) const;
  void onAssetBundleLoadComplete(std::string_view bundleName, const BundlePtr& bundle);

 protected:
  void onLoad() override;
  void onLoadImmediate() override;
  void onFailed() override;
  void onCancel() override;
  void onErrorInfo() override;

  // Every bundle arrived valid: read the asset from the main bundle.
  virtual void onAssetLoadComplete() = 0;
  // Drops the asset read so far.
  virtual void dropAsset() = 0;
  // Gives back the reference this load holds on every bundle that arrived.
  void releaseLoadedBundles();

  BundlePtr mainAssetBundle_;

 private:
  void tryLoadAssetBundle(const std::string& bundleName);
  void joinAssetBundleLoader(const std::string& bundleName, AssetBundleLoader& loader);
  // A bundle loader this load waits for that is neither reading nor done; none when there is none.
  std::shared_ptr<AssetBundleLoader> nextQueuedBundleLoader() const;
  void addBundleRequestUID(const std::string& bundleName, std::int32_t requestUID);
  void removeBundleRequestUID(std::string_view bundleName);
  std::shared_ptr<BaseAssetLoader> self();
  void reset();

  // Both keep their nodes when the loader is recycled, so a warm loader allocates nothing.
  LoaderMap<std::string, std::int32_t> assetBundleLoaderRequestUIDMap_;
  LoaderMap<std::string, BundlePtr> loadedAssetBundleMap_;
  std::size_t allRequiredAssetBundleNumber_ = 0;
  std::size_t loadedCompletedAssetBundleNumber_ = 0;
};

}  // namespace ashen
