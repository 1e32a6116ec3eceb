// FUIPackageMgr: the UI packages the screens are built from, loaded from their bundles on demand
// and counted by their users. A package nobody has used for `unloadIntervalTime` seconds gives
// back its textures and resource bundle; the package itself stays added, and the next load
// fetches only its resource bundle again. Main thread only; asynchronous loads complete inside
// the bundle manager's frame.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/bundle.h"
#include "platform/lua/class_info.h"
#include "platform/ui/ui_package.h"

namespace ashen {

// A waiting caller of an asynchronous load. Callers are told apart by the object, so the one
// that handed a callback in can take that same callback out again.
using PackageLoadCallback = std::shared_ptr<const std::function<void()>>;

// One package the manager knows.
class PkgInfo {
 public:
  PkgInfo(ui::UIPackage* package, std::int32_t count) : Pkg(package), RefCount(count) {}

  void Retain() { ++RefCount; }
  // Never below zero.
  void Release() {
    if (RefCount > 0) --RefCount;
  }

  // None until the package has been added.
  ui::UIPackage* Pkg = nullptr;
  std::int32_t RefCount = 0;
  // Real time since start-up when the count last reached 0.
  float RemoveAt = 0;
  std::vector<PackageLoadCallback> AsyncLoadComplete;

  // An asynchronous load of this package (or of its resource bundle) is under way: later callers
  // join it, whether or not the first one waits for it.
  bool loadInFlight = false;
  // The resource bundle whose reference this record holds while the package holds the bundle;
  // empty when it holds none.
  std::string heldBundle;
};

class FUIPackageMgr {
 public:
  static constexpr std::string_view FUI_PATH = "Assets/BundleResources/UI/{0}";
  static constexpr std::string_view FUI_DESC_PATH = "ui/{0}_fui";
  static constexpr std::string_view FUI_ATLAS_PATH = "ui/{0}_atlas";
  // The configuration text that lists the packages without an atlas bundle, as a JSON array.
  static constexpr std::string_view kNoAtlasConfName = "fui_no_atlas";

  struct State {
    std::int32_t unloadIntervalTime = 30;
    std::map<std::string, PkgInfo, std::less<>> cachedPackages;
    // Records of cachedPackages.
    std::map<std::string, PkgInfo*, std::less<>> removedPackages;
    std::optional<std::set<std::string, std::less<>>> noAtlasConfs;
    float lastCheckTime = 0;
    std::vector<std::string> removeKeys;
  };
  static State& state();

  static void LoadPackage(const std::string& pkgName);
  // `onLoadComplete` (may be empty) is called once the package and its assets are in place; at
  // once when they already are.
  static void LoadPackageAsync(const std::string& pkgName, PackageLoadCallback onLoadComplete);
  static void AbortSyncLoadCallback(const std::string& pkgName, const PackageLoadCallback& onLoadComplete);
  static void RemovePackage(const std::string& pkgName);
  static void UnloadPackage(const std::string& pkgName);
  static void DisposePackage(const std::string& pkgName);
  // Every package leaves the UI package runtime and every bundle reference is given back.
  static void DisposeAll();
  static void SetUnloadIntervalTime(std::int32_t seconds) { state().unloadIntervalTime = seconds; }
  static std::int32_t unloadIntervalTime() { return state().unloadIntervalTime; }
  // None in editor mode.
  static const std::set<std::string, std::less<>>* GetNoAtlasConf();
  static void LoadPackageInEditor(const std::string& pkgName);
  static void PrintPackagesInfo();
  static void GMReloadAsset(const std::string& pkgName);
  // The unload check, once per frame.
  static void Update();

  // The record of the package; null when it is not cached.
  static PkgInfo* Find(std::string_view pkgName);

 private:
  static PkgInfo& AddPackage(const std::string& pkgName, PkgInfo* info, const std::shared_ptr<bundle::Bundle>& desc,
                             const std::shared_ptr<bundle::Bundle>& atlas, bool isAsync);
  static void ReloadPkg(const std::string& pkgName, PkgInfo* info, const std::shared_ptr<bundle::Bundle>& atlas,
                        bool isAsync);
  static void StartFullLoad(const std::string& pkgName, PkgInfo& info);
  static void FinishAsyncLoad(const std::string& pkgName, PkgInfo& info);
};

const lua::ClassInfo& LuaClassOf(const FUIPackageMgr*);

}  // namespace ashen
