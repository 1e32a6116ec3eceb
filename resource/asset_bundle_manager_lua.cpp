// The Lua surface of AssetBundleManager: the manifest, the bundle reference counts and the
// closing of idle bundles. The operations that hand out bundles, atlases, sprites or cache
// entries stay on the C++ side until those engine types cross to Lua; the typed loads reach Lua
// through ResMgr.
#include "resource/asset_bundle_manager.h"

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

// A reference Lua takes has no cache entry behind it.
void RetainBundle(AssetBundleManager& manager, std::string_view bundleName) { manager.RetainBundle(bundleName, nullptr); }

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
      lua::Method<&AssetBundleManager::IsBundleLoaded>("IsBundleLoaded"),
      lua::Method<&RetainBundle>("RetainBundle"),
      lua::Method<&AssetBundleManager::RetainDeps>("RetainDeps"),
      lua::Method<&AssetBundleManager::ReleaseBundle>("ReleaseBundle"),
      lua::Method<&AssetBundleManager::ReleaseDeps>("ReleaseDeps"),
      lua::Method<&AssetBundleManager::AutoUnloadBundle>("AutoUnloadBundle"),
      lua::Method<&AssetBundleManager::UnloadBundle>("UnloadBundle"),
      lua::Method<&AssetBundleManager::UnloadUnusedAssets>("UnloadUnusedAssets"),
      lua::Method<&AssetBundleManager::Update>("Update"),
      lua::Method<&AssetBundleManager::DisposeAll>("DisposeAll"),
  };
  static constexpr lua::ClassInfo kClass{"AssetBundleManager", kMembers};
  return kClass;
}

}  // namespace ashen
