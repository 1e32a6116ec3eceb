#include <memory>

#include "base/log.h"
#include "platform/bundle/text_asset.h"
#include "platform/engine/engine.h"
#include "resource/asset_bundle_manager.h"
#include "resource/bundle_data_config.h"
#include "resource/bundle_naming.h"
#include "resource/loader_manager.h"
#include "resource/res_mgr.h"
#include "resource/resource_module.h"
#include "resource/util.h"

namespace ashen {

std::unique_ptr<AssetBundleManager> ResMgr::assetBundleManager;
std::shared_ptr<bundle::Bundle> ResMgr::ConfBundle;

namespace {

// The name of the configuration bundle's file under the bundle folder.
constexpr std::string_view kConfBundleName = "confs";

std::optional<std::string> readConfigText(std::string_view name) {
  const auto confs = ResMgr::GetConfBundle();
  if (!confs) return std::nullopt;
  const auto text = confs->LoadObject<bundle::TextAsset>(name);
  if (!text) return std::nullopt;
  return std::string(text->text());
}

}  // namespace

void ResMgr::Init() {
  BundleDataConfig::SetConfigSource(readConfigText);
  assetBundleManager = std::make_unique<AssetBundleManager>();
  assetBundleManager->Init();
  LoaderManager::Instance().init();
}

void ResMgr::DisposeAll() {
  LoaderManager::Instance().dispose();
  if (assetBundleManager) assetBundleManager->DisposeAll();
  ConfBundle.reset();
  // The manager owns the bundle facility: dropping it closes whatever is still open.
  assetBundleManager.reset();
  BundleNaming::Reset();
}

void ResMgr::Update() {
  if (!assetBundleManager) return;
  // Queued bundle reads start first, so what they open is seen by this frame's closing pass.
  LoaderManager::Instance().update();
  assetBundleManager->Update();
}

double ResMgr::RealtimeSinceStartup() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().time().realtimeSinceStartup() : 0.0;
}

void ResMgr::RetainBundle(std::string_view bundleName, const std::shared_ptr<ISAsset>& entry) {
  if (!assetBundleManager) return;
  assetBundleManager->RetainBundle(bundleName, entry);
  assetBundleManager->RetainDeps(bundleName);
}

void ResMgr::ReleaseBundle(std::string_view bundleName) {
  if (!assetBundleManager) return;
  assetBundleManager->ReleaseBundle(bundleName);
  assetBundleManager->ReleaseDeps(bundleName);
}

void ResMgr::RetainBundleAsset(std::string_view bundleName, const std::shared_ptr<ISAsset>& entry) {
  if (assetBundleManager) assetBundleManager->RetainBundleAsset(bundleName, entry);
}

std::shared_ptr<bundle::Bundle> ResMgr::GetConfBundle() {
  if (ConfBundle && ConfBundle->isValid()) return ConfBundle;
  if (!assetBundleManager) return nullptr;
  auto bytes = LoadFileBytes(ResourceModule::BundlesPathRelative() + std::string(kConfBundleName), false);
  if (!bytes) {
    Log::Error("{0}", "the configuration bundle " + std::string(kConfBundleName) + " is missing");
    return nullptr;
  }
  ConfBundle = assetBundleManager->bundleSystem().OpenFromMemory(Util::Strip(std::move(*bytes)));
  return ConfBundle;
}

std::string ResMgr::GetBundleName(std::string_view assetPath) { return BundleNaming::GetBundleName(assetPath); }
std::string ResMgr::GetAssetName(std::string_view assetPath) { return BundleNaming::GetAssetName(assetPath); }
std::span<const BundleDataSetting> ResMgr::GetBundleSetting() { return BundleNaming::GetBundleSetting(); }
const BundleDataSetting& ResMgr::GetBundleSetting(std::string_view assetPath) {
  return BundleNaming::GetBundleSetting(assetPath);
}
const BundleDataSetting& ResMgr::GetBundlePackStrategy(std::string_view lowerPath) {
  return BundleNaming::GetBundlePackStrategy(lowerPath);
}
std::string ResMgr::transBundleName(std::string_view text) { return BundleNaming::transBundleName(text); }
std::int32_t ResMgr::GetBundleOffset(std::string_view bundleName) { return BundleNaming::GetBundleOffset(bundleName); }
bool ResMgr::IsExcludePath(std::span<const std::string_view> list, std::string_view path) {
  return BundleNaming::IsExcludePath(list, path);
}

}  // namespace ashen
