// BaseAssetLoader: what an asset load does whatever the asset's type: it gathers the asset's
// bundle and every dependency (open already, through a running bundle loader, or through one it
// starts), holding one reference on each, and reads the asset once all have reported back.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bundle/bundle.h"
#include "platform/bundle/object_type.h"
#include "resource/loader.h"

namespace ashen {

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

  BundlePtr mMainAssetBundle;

 private:
  void tryLoadAssetBundle(const std::string& bundleName);
  void joinAssetBundleLoader(const std::string& bundleName, class AssetBundleLoader& loader);
  void onAssetBundleLoadComplete(std::string_view bundleName, const BundlePtr& bundle);
  void addBundleRequestUID(const std::string& bundleName, std::int32_t requestUID);
  void removeBundleRequestUID(std::string_view bundleName);
  std::shared_ptr<BaseAssetLoader> self();
  void reset();

  std::map<std::string, std::int32_t, std::less<>> mAssetBundleLoaderRequestUIDMap;
  std::map<std::string, BundlePtr, std::less<>> mLoadedAssetBundleMap;
  std::size_t mAllRequiredAssetBundleNumber = 0;
  std::size_t mLoadedCompletedAssetBundleNumber = 0;
};

}  // namespace ashen
