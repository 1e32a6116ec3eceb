#include "ui/fui_package_mgr.h"

#include <exception>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/composite_format.h"
#include "base/log.h"
#include "base/run_state.h"
#include "platform/bundle/text_asset.h"
#include "resource/asset_bundle_manager.h"
#include "resource/bundle_naming.h"
#include "resource/res_mgr.h"
#include "ui/ui_state.h"

namespace ashen {
namespace {

using BundlePtr = std::shared_ptr<bundle::Bundle>;

bool inEditor() { return ResMgr::IsReadDirect(); }
float now() { return static_cast<float>(ResMgr::RealtimeSinceStartup()); }

std::string descBundleName(std::string_view pkgName) {
  return Format(FUIPackageMgr::FUI_DESC_PATH, BundleNaming::LowerCase(pkgName));
}

std::string atlasBundleName(std::string_view pkgName) {
  return Format(FUIPackageMgr::FUI_ATLAS_PATH, BundleNaming::LowerCase(pkgName));
}

bool hasAtlas(std::string_view pkgName) {
  const auto* noAtlas = FUIPackageMgr::GetNoAtlasConf();
  return noAtlas == nullptr || !noAtlas->contains(pkgName);
}

// A package without an atlas bundle takes its textures from its description bundle.
std::string resourceBundleName(std::string_view pkgName) {
  return hasAtlas(pkgName) ? atlasBundleName(pkgName) : descBundleName(pkgName);
}

BundlePtr loadBundleSync(const std::string& bundleName) {
  AssetBundleManager* manager = ResMgr::assetBundleManager();
  return manager != nullptr ? manager->LoadBundleSync(bundleName, false, false) : nullptr;
}

void loadBundleAsync(const std::string& bundleName, AssetBundleManager::BundleCallback onBundle) {
  AssetBundleManager* manager = ResMgr::assetBundleManager();
  if (manager == nullptr) {
    Log::Error("FUIPackageMgr: no bundle manager to load {0}", bundleName);
    return;
  }
  manager->LoadBundleAsync(bundleName, std::move(onBundle), false, false);
}

void releaseHeldBundle(PkgInfo& info) {
  if (info.heldBundle.empty()) return;
  ResMgr::ReleaseBundle(info.heldBundle);
  info.heldBundle.clear();
}

// The record holds one reference on the resource bundle its package holds, so the bundle
// manager never closes it under the package's textures.
void holdResBundle(PkgInfo& info) {
  releaseHeldBundle(info);
  if (info.Pkg == nullptr || !info.Pkg->hasResBundle()) return;
  info.heldBundle = info.Pkg->resBundle()->name();
  ResMgr::RetainBundle(info.heldBundle, nullptr);
}

// A description bundle that is not also the resource bundle is read once: a retain and release
// starts its idle time, so the bundle manager closes it like any bundle nobody holds.
void letIdle(const BundlePtr& bundle) {
  if (bundle == nullptr || bundle->name().empty()) return;
  ResMgr::RetainBundle(bundle->name(), nullptr);
  ResMgr::ReleaseBundle(bundle->name());
}

void releaseAssets(PkgInfo& info) {
  if (info.Pkg != nullptr) info.Pkg->ReleaseAssets();
  releaseHeldBundle(info);
}

void removeFromRuntime(PkgInfo& info) {
  releaseHeldBundle(info);
  if (info.Pkg != nullptr) ui::UIPackage::RemovePackage(info.Pkg->id());
  info.Pkg = nullptr;
}

// Waiting callers are called in the order they came; one that fails is logged and the rest go on.
void callAndClear(PkgInfo& info) {
  const auto waiting = std::exchange(info.AsyncLoadComplete, {});
  for (const auto& callback : waiting) {
    if (callback == nullptr || !*callback) continue;
    try {
      (*callback)();
    } catch (const std::exception& error) {
      Log::Error("{0}", error.what());
    }
  }
}

void queueForRemoval(const std::string& pkgName, PkgInfo& info) {
  auto& removed = FUIPackageMgr::state().removedPackages;
  if (removed.contains(pkgName)) return;
  info.RemoveAt = now();
  removed.emplace(pkgName, &info);
}

std::set<std::string, std::less<>> readNoAtlasConf() {
  std::set<std::string, std::less<>> names;
  const auto confs = ResMgr::GetConfBundle();
  const auto text = confs != nullptr ? confs->LoadObject<bundle::TextAsset>(FUIPackageMgr::kNoAtlasConfName) : nullptr;
  if (text == nullptr) return names;
  const auto list = nlohmann::json::parse(text->text(), nullptr, false);
  if (!list.is_array()) {
    Log::Error("FUIPackageMgr: {0} is not a list of package names", FUIPackageMgr::kNoAtlasConfName);
    return names;
  }
  for (const auto& name : list) {
    if (name.is_string()) names.insert(name.get<std::string>());
  }
  return names;
}

}  // namespace

FUIPackageMgr::State& FUIPackageMgr::state() { return RunState<UiState>::Current().packageMgr; }

PkgInfo* FUIPackageMgr::Find(std::string_view pkgName) {
  auto& cached = state().cachedPackages;
  const auto found = cached.find(pkgName);
  return found != cached.end() ? &found->second : nullptr;
}

void FUIPackageMgr::LoadPackage(const std::string& pkgName) {
  if (inEditor()) {
    LoadPackageInEditor(pkgName);
    return;
  }
  PkgInfo* info = Find(pkgName);
  state().removedPackages.erase(pkgName);
  if (info == nullptr || info->Pkg == nullptr) {
    const BundlePtr desc = loadBundleSync(descBundleName(pkgName));
    const BundlePtr atlas = hasAtlas(pkgName) ? loadBundleSync(atlasBundleName(pkgName)) : desc;
    info = &AddPackage(pkgName, info, desc, atlas, false);
  } else if (!info->Pkg->hasResBundle() || info->Pkg->atlasLoadFailed()) {
    // A package without an atlas bundle gets its textures back from its description bundle.
    if (info->Pkg->hasResBundle()) {
      Log::Warning("FUIPackageMgr: the atlas of package {0} failed to load, its resource bundle is loaded again",
                   pkgName);
      releaseAssets(*info);
    }
    ReloadPkg(pkgName, info, loadBundleSync(resourceBundleName(pkgName)), false);
  }
  info->Retain();
}

void FUIPackageMgr::LoadPackageAsync(const std::string& pkgName, PackageLoadCallback onLoadComplete) {
  if (inEditor()) {
    LoadPackageInEditor(pkgName);
    if (onLoadComplete != nullptr && *onLoadComplete) (*onLoadComplete)();
    return;
  }
  state().removedPackages.erase(pkgName);
  PkgInfo* info = Find(pkgName);
  if (info == nullptr) {
    info = &state().cachedPackages.try_emplace(pkgName, nullptr, 1).first->second;
    if (onLoadComplete != nullptr) info->AsyncLoadComplete.push_back(std::move(onLoadComplete));
    StartFullLoad(pkgName, *info);
    return;
  }
  if (onLoadComplete != nullptr) info->AsyncLoadComplete.push_back(std::move(onLoadComplete));
  info->Retain();
  if (info->loadInFlight) return;
  // A record whose earlier load never produced the package loads it afresh.
  if (info->Pkg == nullptr) {
    StartFullLoad(pkgName, *info);
    return;
  }
  if (info->Pkg->hasResBundle()) {
    callAndClear(*info);
    return;
  }
  info->loadInFlight = true;
  loadBundleAsync(resourceBundleName(pkgName), [pkgName](const BundlePtr& atlas) {
    ReloadPkg(pkgName, Find(pkgName), atlas, true);
  });
}

void FUIPackageMgr::StartFullLoad(const std::string& pkgName, PkgInfo& info) {
  info.loadInFlight = true;
  loadBundleAsync(descBundleName(pkgName), [pkgName](const BundlePtr& desc) {
    if (!hasAtlas(pkgName)) {
      AddPackage(pkgName, Find(pkgName), desc, desc, true);
      return;
    }
    loadBundleAsync(atlasBundleName(pkgName), [pkgName, desc](const BundlePtr& atlas) {
      AddPackage(pkgName, Find(pkgName), desc, atlas, true);
    });
  });
}

void FUIPackageMgr::AbortSyncLoadCallback(const std::string& pkgName, const PackageLoadCallback& onLoadComplete) {
  if (inEditor()) return;
  if (PkgInfo* info = Find(pkgName)) std::erase(info->AsyncLoadComplete, onLoadComplete);
}

void FUIPackageMgr::RemovePackage(const std::string& pkgName) {
  if (inEditor()) return;
  PkgInfo* info = Find(pkgName);
  const bool loaded = info != nullptr && info->Pkg != nullptr && info->Pkg->hasResBundle();
  if (!loaded) {
    state().removedPackages.erase(pkgName);
    if (info != nullptr) info->RefCount = 0;
    return;
  }
  if (info->RefCount < 1) return;
  info->Release();
  if (info->RefCount == 0) queueForRemoval(pkgName, *info);
}

void FUIPackageMgr::UnloadPackage(const std::string& pkgName) {
  if (inEditor()) return;
  PkgInfo* info = Find(pkgName);
  if (info != nullptr && info->Pkg != nullptr && info->Pkg->hasResBundle()) {
    releaseAssets(*info);
    info->RefCount = 0;
    return;
  }
  state().removedPackages.erase(pkgName);
  if (info != nullptr) info->RefCount = 0;
}

void FUIPackageMgr::DisposePackage(const std::string& pkgName) {
  if (inEditor()) return;
  PkgInfo* info = Find(pkgName);
  if (info == nullptr) return;
  removeFromRuntime(*info);
  state().removedPackages.erase(pkgName);
  state().cachedPackages.erase(pkgName);
}

void FUIPackageMgr::DisposeAll() {
  auto& fields = state();
  for (auto& [name, info] : fields.cachedPackages) {
    info.AsyncLoadComplete.clear();
    removeFromRuntime(info);
  }
  fields.removedPackages.clear();
  fields.cachedPackages.clear();
  fields.noAtlasConfs.reset();
}

const std::set<std::string, std::less<>>* FUIPackageMgr::GetNoAtlasConf() {
  if (inEditor()) return nullptr;
  auto& confs = state().noAtlasConfs;
  if (!confs) confs = readNoAtlasConf();
  return &*confs;
}

void FUIPackageMgr::LoadPackageInEditor(const std::string& pkgName) {
  if (Find(pkgName) != nullptr) return;
  ui::UIPackage* package = ui::UIPackage::AddPackage(std::filesystem::path(Format(FUI_PATH, pkgName)));
  state().cachedPackages.try_emplace(pkgName, package, 1);
}

void FUIPackageMgr::PrintPackagesInfo() {
  if (inEditor()) {
    Log::Info("Please switch to bundle model!");
    return;
  }
  for (const auto& [name, info] : state().cachedPackages) {
    const bool unloaded = info.Pkg == nullptr || !info.Pkg->hasResBundle();
    const std::string bundleName = unloaded ? std::string() : info.Pkg->resBundle()->name();
    Log::Info("PkgName = " + name + ", RefCount = " + std::to_string(info.RefCount) +
              ", Unload = " + (unloaded ? "True" : "False") + ", BundleName = " + bundleName);
  }
}

void FUIPackageMgr::GMReloadAsset(const std::string& pkgName) {
  if (inEditor()) {
    Log::Info("Please switch to bundle model!");
    return;
  }
  Log::Info("GMReloadAsset Start:" + pkgName);
  PkgInfo* info = Find(pkgName);
  if (info == nullptr || info->Pkg == nullptr) {
    Log::Info("This package has not been loaded!");
    return;
  }
  UnloadPackage(pkgName);
  const BundlePtr atlas = loadBundleSync(resourceBundleName(pkgName));
  if (atlas == nullptr) {
    Log::Info("Load res bundle failed!");
    return;
  }
  state().removedPackages.erase(pkgName);
  info->Pkg->ReloadAssets(atlas);
  holdResBundle(*info);
  info->Retain();
  Log::Info("Reload assets success!");
  Log::Info("GMReloadAsset End:" + pkgName);
}

void FUIPackageMgr::Update() {
  auto& fields = state();
  const float time = now();
  if (time - fields.lastCheckTime < static_cast<float>(fields.unloadIntervalTime) * 0.5f) return;
  fields.lastCheckTime = time;
  for (const auto& [name, info] : fields.removedPackages) {
    if (time - info->RemoveAt >= static_cast<float>(fields.unloadIntervalTime)) fields.removeKeys.push_back(name);
  }
  for (const auto& name : fields.removeKeys) UnloadPackage(name);
  fields.removeKeys.clear();
}

PkgInfo& FUIPackageMgr::AddPackage(const std::string& pkgName, PkgInfo* info, const BundlePtr& desc,
                                   const BundlePtr& atlas, bool isAsync) {
  if (info == nullptr) info = &state().cachedPackages.try_emplace(pkgName, nullptr, 0).first->second;
  if (info->Pkg == nullptr) {
    info->Pkg = ui::UIPackage::AddPackage(desc, atlas);
    holdResBundle(*info);
    if (desc != atlas) letIdle(desc);
  }
  if (isAsync) FinishAsyncLoad(pkgName, *info);
  return *info;
}

void FUIPackageMgr::ReloadPkg(const std::string& pkgName, PkgInfo* info, const BundlePtr& atlas, bool isAsync) {
  if (info == nullptr) return;
  if (info->Pkg != nullptr) {
    info->Pkg->ReloadAssets(atlas);
    holdResBundle(*info);
  }
  if (isAsync) FinishAsyncLoad(pkgName, *info);
}

// Callers wait on until the package and its resource bundle are there: a load whose bundle never
// came leaves them for the next load to call.
void FUIPackageMgr::FinishAsyncLoad(const std::string& pkgName, PkgInfo& info) {
  info.loadInFlight = false;
  if (info.Pkg != nullptr && info.Pkg->hasResBundle()) callAndClear(info);
  // The record may be gone: a waiting caller may have disposed of the package.
  PkgInfo* still = Find(pkgName);
  if (still != nullptr && still->RefCount == 0) queueForRemoval(pkgName, *still);
}

}  // namespace ashen
