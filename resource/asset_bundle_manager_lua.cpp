// The Lua surface of AssetBundleManager: the manifest, opening bundles (now, with a callback,
// queued, or as a routine a script starts on a component), atlases and sprites, the bundle
// reference counts and the closing of idle bundles. The typed loads reach Lua through ResMgr.
//
// A bundle reaches Lua under the name it was asked for, which its file does not carry, and a
// script's callback is called as the loading machinery calls its own: an error in it is logged
// and the machinery goes on.
#include "resource/asset_bundle_manager.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/lua/class_binding.h"
#include "resource/lua_callbacks.h"
#include "resource/res_mgr.h"

namespace ashen {
namespace {

using BundlePtr = AssetBundleManager::BundlePtr;
using BundleCallback = AssetBundleManager::BundleCallback;

BundleCallback scriptCallback(BundleCallback callback) { return reportingErrors<bundle::Bundle>(std::move(callback)); }

void LoadBundleAsync(AssetBundleManager& manager, std::string_view bundleName, BundleCallback callback, bool isStatic,
                     bool needMd5Load) {
  manager.LoadBundleAsync(bundleName, scriptCallback(std::move(callback)), isStatic, needMd5Load);
}

void LoadBundleFileAsync(AssetBundleManager& manager, std::string_view bundleName, BundleCallback callback,
                         bool isStatic, bool needMd5Load) {
  manager.LoadBundleFileAsync(bundleName, scriptCallback(std::move(callback)), isStatic, needMd5Load);
}

// A script may keep the routine and start it after a reload has replaced the manager it was
// made on: it then ends at once instead of reaching the old one.
engine::Routine loadBundleWhileAlive(std::weak_ptr<const AssetBundleManager> lifetime, AssetBundleManager& manager,
                                     std::string bundleName, BundleCallback onBundle) {
  if (lifetime.expired()) co_return;
  co_await manager.LoadBundleCoAsync(std::move(bundleName), std::move(onBundle));
}

engine::Routine LoadBundleCoAsync(AssetBundleManager& manager, std::string bundleName, BundleCallback onBundle) {
  BundleCallback callback = scriptCallback(std::move(onBundle));
  return loadBundleWhileAlive(manager.weak_from_this(), manager, std::move(bundleName), std::move(callback));
}

std::int32_t GetAssetBundleWithLoadMethod(AssetBundleManager& manager, std::string_view bundleName,
                                          ResourceLoadMethod method, BundleCallback callback, bool isStatic,
                                          bool needMd5) {
  return manager.GetAssetBundleWithLoadMethod(bundleName, method, scriptCallback(std::move(callback)),
                                              isStatic, needMd5);
}

void onAssetBundleLoaderComplete(std::string_view bundleName, const BundlePtr& bundle,
                                 std::vector<BundleCallback> callbacks) {
  for (auto& callback : callbacks) callback = scriptCallback(std::move(callback));
  AssetBundleManager::onAssetBundleLoaderComplete(bundleName, bundle, callbacks);
}

// The static form works on the manager of this run; before Init there is none to read into.
void preloadManifestOfTheRun() {
  if (AssetBundleManager* manager = ResMgr::assetBundleManager()) manager->PreloadManifest();
}

void onAssetBundleLoaderCompleteOf(AssetBundleManager& /*manager*/, std::string_view bundleName,
                                   const BundlePtr& bundle, std::vector<BundleCallback> callbacks) {
  onAssetBundleLoaderComplete(bundleName, bundle, std::move(callbacks));
}

// References and uses Lua records have no cache entry behind them.
void RetainBundle(AssetBundleManager& manager, std::string_view bundleName) {
  manager.RetainBundle(bundleName, nullptr);
}
void RetainBundleAsset(AssetBundleManager& manager, std::string_view bundleName) {
  manager.RetainBundleAsset(bundleName, nullptr);
}

}  // namespace

const lua::ClassInfo& LuaClassOf(const AssetBundleManager*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&AssetBundleManager::UNLOAD_UNUSED_ASSET_INTERVAL>("UNLOAD_UNUSED_ASSET_INTERVAL"),
      lua::Property<&AssetBundleManager::UNLOAD_RESOURCE_DICT_TIME>("UNLOAD_RESOURCE_DICT_TIME"),
      lua::Property<&AssetBundleManager::m_unload_unused_asset_time>("m_unload_unused_asset_time"),
      lua::Property<&AssetBundleManager::UNLOAD_UNUSED_ASSET_COUNT>("UNLOAD_UNUSED_ASSET_COUNT"),
      lua::Property<&AssetBundleManager::s_ticktick>("s_ticktick"),
      lua::Method<&AssetBundleManager::Init>("Init"),
      lua::Method<&AssetBundleManager::PreloadManifest>("PreloadManifest"),
      lua::Method<&AssetBundleManager::GetBundleAllDeps>("GetBundleAllDeps"),
      // Opening bundles.
      lua::Method<&AssetBundleManager::TryGetBundleFormLoaded>("TryGetBundleFormLoaded"),
      lua::Method<&AssetBundleManager::IsBundleLoaded>("IsBundleLoaded"),
      lua::Method<&AssetBundleManager::LoadBundleSync>("LoadBundleSync"),
      lua::Method<&AssetBundleManager::LoadBundleFileSync>("LoadBundleFileSync"),
      lua::Method<&LoadBundleAsync>("LoadBundleAsync"),
      lua::Method<&LoadBundleFileAsync>("LoadBundleFileAsync"),
      lua::Method<&LoadBundleCoAsync>("LoadBundleCoAsync"),
      lua::Method<&AssetBundleManager::CheckStaticBundle>("CheckStaticBundle"),
      lua::Method<&GetAssetBundleWithLoadMethod>("GetAssetBundleWithLoadMethod"),
      lua::Function<&onAssetBundleLoaderComplete>("onAssetBundleLoaderComplete"),
      // Atlases and sprites.
      lua::Method<&AssetBundleManager::LoadSpriteAtlasSync>("LoadSpriteAtlasSync"),
      lua::Method<&AssetBundleManager::LoadSpriteSync>("LoadSpriteSync"),
      // References and closing.
      lua::Method<&RetainBundle>("RetainBundle"),
      lua::Method<&AssetBundleManager::RetainDeps>("RetainDeps"),
      lua::Method<&AssetBundleManager::ReleaseBundle>("ReleaseBundle"),
      lua::Method<&AssetBundleManager::ReleaseDeps>("ReleaseDeps"),
      lua::Method<&RetainBundleAsset>("RetainBundleAsset"),
      lua::Method<&AssetBundleManager::AutoUnloadBundle>("AutoUnloadBundle"),
      lua::Method<&AssetBundleManager::UnloadBundle>("UnloadBundle"),
      lua::Method<&AssetBundleManager::UnloadUnusedAssets>("UnloadUnusedAssets"),
      lua::Method<&AssetBundleManager::Update>("Update"),
      lua::Method<&AssetBundleManager::DisposeAll>("DisposeAll"),
      // Both forms of the two: the manager is one per run, so static and method mean the same.
      lua::Function<&preloadManifestOfTheRun>("PreloadManifest"),
      lua::Method<&onAssetBundleLoaderCompleteOf>("onAssetBundleLoaderComplete"),
  };
  static constexpr lua::ClassInfo kClass{"AssetBundleManager", kMembers};
  return kClass;
}

}  // namespace ashen
