#include <memory>

#include "base/log.h"
#include "base/run_state.h"
#include "platform/bundle/text_asset.h"
#include "platform/engine/engine.h"
#include "resource/asset_bundle_manager.h"
#include "resource/bundle_data_config.h"
#include "resource/bundle_naming.h"
#include "resource/loader_manager.h"
#include "resource/res_mgr.h"
#include "resource/resource_module.h"
#include "resource/resource_state.h"
#include "resource/util.h"

namespace ashen {

ResMgr::State::State() = default;
ResMgr::State::~State() = default;

ResMgr::State& ResMgr::state() { return RunState<ResourceState>::Current().resMgr; }

AssetBundleManager* ResMgr::assetBundleManager() { return state().assetBundleManager.get(); }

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
  auto& manager = state().assetBundleManager;
  manager = std::make_unique<AssetBundleManager>();
  manager->Init();
  LoaderManager::Instance().init();
}

void ResMgr::DisposeAll() {
  LoaderManager::Instance().dispose();
  State& fields = state();
  if (fields.assetBundleManager) fields.assetBundleManager->DisposeAll();
  fields.ConfBundle.reset();
  // The manager owns the bundle facility: dropping it closes whatever is still open.
  fields.assetBundleManager.reset();
  BundleNaming::Reset();
}

void ResMgr::Update() {
  if (assetBundleManager() == nullptr) return;
  // Queued bundle reads start first, so what they open is seen by this frame's closing pass.
  LoaderManager::Instance().update();
  assetBundleManager()->Update();
}

double ResMgr::RealtimeSinceStartup() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().time().realtimeSinceStartup() : 0.0;
}

void ResMgr::RetainBundle(std::string_view bundleName, const std::shared_ptr<ISAsset>& entry) {
  AssetBundleManager* manager = assetBundleManager();
  if (manager == nullptr) return;
  manager->RetainBundle(bundleName, entry);
  manager->RetainDeps(bundleName);
}

void ResMgr::ReleaseBundle(std::string_view bundleName) {
  AssetBundleManager* manager = assetBundleManager();
  if (manager == nullptr) return;
  manager->ReleaseBundle(bundleName);
  manager->ReleaseDeps(bundleName);
}

void ResMgr::RetainBundleAsset(std::string_view bundleName, const std::shared_ptr<ISAsset>& entry) {
  if (AssetBundleManager* manager = assetBundleManager()) manager->RetainBundleAsset(bundleName, entry);
}

std::shared_ptr<bundle::Bundle> ResMgr::GetConfBundle() {
  State& fields = state();
  if (fields.ConfBundle && fields.ConfBundle->isValid()) return fields.ConfBundle;
  if (!fields.assetBundleManager) return nullptr;
  auto bytes = LoadFileBytes(ResourceModule::BundlesPathRelative() + std::string(kConfBundleName), false);
  if (!bytes) {
    Log::Error("{0}", "the configuration bundle " + std::string(kConfBundleName) + " is missing");
    return nullptr;
  }
  fields.ConfBundle = fields.assetBundleManager->bundleSystem().OpenFromMemory(Util::Strip(std::move(*bytes)));
  return fields.ConfBundle;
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
