#include "base/log.h"
#include "resource/asset_bundle_manager.h"
#include "resource/loader_manager.h"

namespace ashen {

std::int32_t AssetBundleManager::GetAssetBundleWithLoadMethod(std::string_view bundleName, ResourceLoadMethod method,
                                                              BundleCallback callback, bool isStatic, bool needMd5) {
  if (bundleName.empty()) {
    Log::Error("不支持加载空AB名!");
    return 0;
  }
  BundlePtr open;
  if (TryGetBundleFormLoaded(bundleName, open)) {
    RetainBundle(bundleName, nullptr);
    if (callback) callback(open);
    return 0;
  }
  auto& loaders = LoaderManager::Instance();
  auto loader = loaders.getAssetBundleLoader(bundleName);
  const bool running = loader != nullptr;
  std::int32_t requestUID = 0;
  if (running) {
    requestUID = LoaderManager::GetNextRequestUID();
    loader->bindRequest(requestUID, std::move(callback));
  } else {
    loader = loaders.createAssetBundleLoader(bundleName, method, std::move(callback), requestUID, isStatic, needMd5);
  }
  // Delivery to the bundle requests belongs to no single request, so cancelling one keeps it for
  // the others; a loader an asset load started gains it when a bundle request joins.
  if (!loader->hasCompleteCallBack(AssetBundleLoader::kNoRequest)) {
    loader->addCompleteCallBack(AssetBundleLoader::kNoRequest, &AssetBundleManager::onAssetBundleLoaderComplete);
  }
  if (!running) {
    loaders.addAssetBundleLoader(loader);
  } else if (method == ResourceLoadMethod::SYNC) {
    loader->loadImmediate();
  }
  return requestUID;
}

void AssetBundleManager::RegisterLoadedBundle(std::string_view bundleName, const BundlePtr& bundle, bool isStatic) {
  CheckStaticBundle(bundleName, bundle, isStatic);
  loadedBundles_.insert_or_assign(std::string(bundleName), bundle);
}

}  // namespace ashen
