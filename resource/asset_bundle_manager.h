// AssetBundleManager: every open bundle of the process. It opens the manifest bundle at start-up,
// opens bundles with their dependencies on demand (now, with a completion callback, or as a
// frame routine), keeps a reference count per bundle that the asset caches drive, and closes
// bundles nobody references once they have been idle long enough.
//
// It owns the engine's bundle facility (BundleSystem) and advances it in its per-frame Update,
// so every asynchronous completion arrives on the main thread inside that call. The one
// instance lives in the run's ResourceState (ResMgr::assetBundleManager()); main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.h"
#include "platform/bundle/bundle.h"
#include "platform/bundle/bundle_manifest.h"
#include "platform/bundle/bundle_system.h"
#include "platform/engine/routine.h"
#include "platform/lua/class_info.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_atlas.h"
#include "resource/asset_request.h"
#include "resource/bundle_naming.h"
#include "resource/loaded_s_assets.h"
#include "resource/ref_info.h"
#include "resource/resource_load_method.h"

namespace ashen {

class AssetBundleManager {
 public:
  using BundlePtr = std::shared_ptr<bundle::Bundle>;
  using BundleCallback = std::function<void(const BundlePtr&)>;
  template <typename T>
  using AssetCallback = std::function<void(const std::shared_ptr<T>&)>;
  using BundleTable = std::map<std::string, BundlePtr, std::less<>>;

  static constexpr double UNLOAD_UNUSED_ASSET_INTERVAL = 300;
  // The object of the manifest bundle that holds the build's dependency graph.
  static constexpr std::string_view kManifestObjectName = "AssetBundleManifest";

  AssetBundleManager() = default;
  AssetBundleManager(const AssetBundleManager&) = delete;
  AssetBundleManager& operator=(const AssetBundleManager&) = delete;
  ~AssetBundleManager();

  // Reads the manifest.
  void Init();
  // Opens the manifest bundle of the build platform, once. A document copy that holds no
  // manifest is deleted, the hot-update state reset, and the in-app copy read instead.
  void PreloadManifest();

  // Every bundle the named one needs, at all levels; computed once per bundle.
  const std::vector<std::string>& GetBundleAllDeps(std::string_view bundleName);
  // True with the bundle when it is open; an entry whose bundle was closed is dropped.
  bool TryGetBundleFormLoaded(std::string_view bundleName, BundlePtr& bundle);
  bool IsBundleLoaded(std::string_view bundleName);

  // The open bundle, with its dependencies opened first. Takes no reference.
  BundlePtr LoadBundleSync(std::string_view bundleName, bool isStatic, bool needMd5Load);
  // Opens one bundle file: no dependencies, no registration.
  BundlePtr LoadBundleFileSync(std::string_view bundleName, bool needMd5Load);
  // The bundle's own file only, registered when it opens; the callback may receive none.
  void LoadBundleAsync(std::string_view bundleName, BundleCallback callback, bool isStatic, bool needMd5Load);
  // One read per bundle however many ask before it completes; callbacks run in call order.
  void LoadBundleFileAsync(std::string_view bundleName, BundleCallback callback, bool isStatic, bool needMd5Load);
  // Opens the dependencies, then the bundle (through the byte path), over frames. `onBundle`
  // receives what the routine yields: the open bundle, or the result of its read (maybe none).
  engine::Routine LoadBundleCoAsync(std::string bundleName, BundleCallback onBundle = {});
  void CheckStaticBundle(std::string_view bundleName, const BundlePtr& bundle, bool isStatic);

  // The cached asset with one more hand-out, or read from its bundle and cached; none, logged,
  // when the bundle cannot be opened, none when the bundle lacks the asset.
  template <typename T>
  std::shared_ptr<T> GetAsset(std::string_view assetPath, bool isStatic);
  // The same, delivered to the callback: at once for a cached asset, else after the bundle and
  // the object have been read in later frames. Always called exactly once (with none on failure).
  template <typename T>
  void GetAssetAsync(std::string_view assetPath, AssetCallback<T> callback, bool isStatic);
  // Reads an object of an open bundle over frames; `onAsset` receives it. Ends at once when the
  // bundle is not open.
  template <typename T>
  engine::Routine LoadAssetAsync(std::string bundleName, std::string assetName, AssetCallback<T> onAsset = {});

  // ---- queued requests (asset_bundle_manager_queued.cpp; the template in asset_loader.h) ----
  // A request number the caller can cancel, or 0 when the request was served at once (cached
  // asset, open bundle) or refused (empty name). With SYNC the callback has run on return; with
  // SYNC_WITH_QUEUE the bundle reads wait in the loader manager's queue. A callback-less asset
  // request still caches the asset, holding one hand-out, and cannot be cancelled.
  template <typename T>
  std::int32_t GetAssetWithLoadMethod(std::string_view assetPath, AssetCallback<T> callback, ResourceLoadMethod method,
                                      bool isStatic);
  // Each request served holds one reference on the bundle, to be given back with ReleaseBundle.
  std::int32_t GetAssetBundleWithLoadMethod(std::string_view bundleName, ResourceLoadMethod method,
                                            BundleCallback callback, bool isStatic, bool needMd5);
  // A bundle a loader opened joins the open bundles.
  void RegisterLoadedBundle(std::string_view bundleName, const BundlePtr& bundle, bool isStatic);

  // Called by a finished queued loader: every non-empty callback receives the asset in order, or,
  // when there is none, a warning names what was missing.
  template <typename T>
  static void onAssetLoaderComplete(std::string_view assetPath, std::string_view bundleName,
                                    const std::shared_ptr<T>& asset, const std::vector<AssetCallback<T>>& callbacks);
  static void onAssetBundleLoaderComplete(std::string_view bundleName, const BundlePtr& bundle,
                                          const std::vector<BundleCallback>& callbacks);

  std::shared_ptr<render::SpriteAtlas> LoadSpriteAtlasSync(std::string_view atlasPath);
  // The sprite cache is keyed by the sprite name alone: the first atlas to serve a name wins.
  // A sprite read from its atlas hands out the atlas too (cached under its path).
  std::shared_ptr<render::Sprite> LoadSpriteSync(std::string_view atlasPath, std::string_view spriteName);

  // ---- references ----
  void RetainBundle(std::string_view bundleName, const std::shared_ptr<ISAsset>& entry);
  void RetainDeps(std::string_view bundleName);
  void ReleaseDeps(std::string_view bundleName);
  // Never below zero; the idle time keeps counting from the last retain.
  void ReleaseBundle(std::string_view bundleName);
  void RetainBundleAsset(std::string_view bundleName, const std::shared_ptr<ISAsset>& entry);
  // Removes the bundle's assets from their caches, then closes it.
  void AutoUnloadBundle(std::string_view bundleName);
  // Closes the bundle with its objects; its dependencies keep their own counts.
  void UnloadBundle(std::string_view bundleName);
  // Closes up to UNLOAD_UNUSED_ASSET_COUNT bundles idle for UNLOAD_RESOURCE_DICT_TIME; true when
  // that closed every such bundle.
  bool UnloadUnusedAssets();

  // Once per frame: advances the asynchronous reads, closes idle bundles and sweeps.
  void Update();
  // Empties every cache and table and closes every bundle.
  void DisposeAll();

  bundle::BundleSystem& bundleSystem() { return bundleSystem_; }
  const std::map<std::string, RefInfo, std::less<>>& bundleRefs() const { return bundleRefs_; }
  const BundleTable& LoadedBundles() const { return loadedBundles_; }
  const BundleTable& StaticLoadedBundles() const { return staticLoadedBundles_; }
  const std::map<std::string, AssetRequest, std::less<>>& BundleRequestDic() const { return bundleRequestDic_; }
  const std::shared_ptr<bundle::BundleManifest>& manifest() const { return assetBundleManifest_; }
  // The last frame's unscaled duration (read by Lua).
  double s_ticktick() const { return ticktick_; }
  // What Lua watches: ResMgr owns the manager, and a handle Lua keeps across a restart (which
  // replaces the manager) then reads as destroyed.
  std::weak_ptr<const AssetBundleManager> weak_from_this() const { return lifetime_; }

  // Where a padded bundle's data is: a range of a file, or the bytes of a package entry that had
  // to be inflated.
  struct PaddedBundle {
    struct FileAt {
      std::filesystem::path file;
      std::uint64_t offset = 0;
    };
    std::optional<FileAt> at;
    std::vector<std::uint8_t> bytes;
  };

  float UNLOAD_RESOURCE_DICT_TIME = 40;
  float m_unload_unused_asset_time = 40;
  std::int32_t UNLOAD_UNUSED_ASSET_COUNT = 10;

 private:
  static bool IsByteLoaded(std::string_view assetPath);
  // The padded file of the bundle: the document copy when it exists, else the in-app one.
  static std::string GetBundlePath(std::string_view bundleName);
  static PaddedBundle LocatePadded(std::string_view bundleName);
  static void LogMissingBundle(std::string_view bundleName, std::string_view assetPath);

  // The wrapped file through the byte path, unwrapped; none (warned with `failure`) when missing.
  std::optional<std::vector<std::uint8_t>> ReadWrappedBundle(std::string_view bundleName, std::string_view failure);
  BundlePtr OpenPadded(std::string_view bundleName);
  std::shared_ptr<bundle::BundleOpenRequest> OpenPaddedAsync(std::string_view bundleName);
  void CompleteRequest(const std::string& bundleName, const BundlePtr& bundle);
  BundlePtr OpenManifestBundle(std::string_view relativePath);
  void UnloadOnSchedule();

  bundle::BundleSystem bundleSystem_;
  BundlePtr mainAssetBundle_;
  std::shared_ptr<bundle::BundleManifest> assetBundleManifest_;
  BundleTable loadedBundles_;
  BundleTable staticLoadedBundles_;
  std::map<std::string, std::vector<std::string>, std::less<>> loadedBundleDepDic_;
  std::map<std::string, AssetRequest, std::less<>> bundleRequestDic_;
  std::map<std::string, RefInfo, std::less<>> bundleRefs_;
  float unloadUnusedAssetTimer_ = 0;
  double unloadUnusedAssetAccumulativeTime_ = 0;
  double ticktick_ = 0;
  std::shared_ptr<const AssetBundleManager> lifetime_{this, [](const AssetBundleManager*) {}};
};

const lua::ClassInfo& LuaClassOf(const AssetBundleManager*);

template <typename T>
std::shared_ptr<T> AssetBundleManager::GetAsset(std::string_view assetPath, bool isStatic) {
  if (auto cached = LoadedSAssets::Get<T>(assetPath)) return cached;
  const std::string bundleName = BundleNaming::GetBundleName(assetPath);
  const BundlePtr bundle = LoadBundleSync(bundleName, isStatic, IsByteLoaded(assetPath));
  if (!bundle) {
    LogMissingBundle(bundleName, assetPath);
    return nullptr;
  }
  auto object = bundle->LoadObject<T>(BundleNaming::GetAssetName(assetPath));
  if (object && !LoadedSAssets::Contains<T>(assetPath)) LoadedSAssets::Add<T>(assetPath, object, bundleName);
  return object;
}

template <typename T>
void AssetBundleManager::GetAssetAsync(std::string_view assetPath, AssetCallback<T> callback, bool isStatic) {
  if (auto cached = LoadedSAssets::Get<T>(assetPath)) {
    callback(cached);
    return;
  }
  std::string bundleName = BundleNaming::GetBundleName(assetPath);
  auto onBundle = [this, path = std::string(assetPath), bundleName, callback = std::move(callback)](const BundlePtr& bundle) {
    if (!bundle) {
      callback(nullptr);
      return;
    }
    bundleSystem_.LoadObjectAsync(bundle, BundleNaming::GetAssetName(path), T::kType)
        ->OnCompleted([path, bundleName, callback](const std::shared_ptr<bundle::BundleObject>& read) {
          auto object = read && read->type() == T::kType ? std::static_pointer_cast<T>(read) : nullptr;
          // Cached meanwhile by another request: this delivery is one more hand-out of that entry.
          if (object && LoadedSAssets::Contains<T>(path)) {
            object = LoadedSAssets::Get<T>(path);
          } else if (object) {
            LoadedSAssets::Add<T>(path, object, bundleName);
          }
          callback(object);
        });
  };
  LoadBundleAsync(bundleName, std::move(onBundle), isStatic, IsByteLoaded(assetPath));
}

template <typename T>
void AssetBundleManager::onAssetLoaderComplete(std::string_view assetPath, std::string_view bundleName,
                                               const std::shared_ptr<T>& asset,
                                               const std::vector<AssetCallback<T>>& callbacks) {
  if (!asset) {
    Log::Warning("{0}", "LoadAsset Failed,Asset not Exist:" + std::string(bundleName) + " => " + std::string(assetPath));
    return;
  }
  for (const auto& callback : callbacks) {
    if (callback) callback(asset);
  }
}

template <typename T>
engine::Routine AssetBundleManager::LoadAssetAsync(std::string bundleName, std::string assetName,
                                                   AssetCallback<T> onAsset) {
  BundlePtr bundle;
  if (!TryGetBundleFormLoaded(bundleName, bundle)) co_return;
  const auto read = bundleSystem_.LoadObjectAsync(bundle, std::move(assetName), T::kType);
  co_await engine::WaitUntil([&read] { return read->isDone(); });
  if (onAsset) onAsset(read->template objectAs<T>());
}

}  // namespace ashen
