// The Lua surface of FUIPackageMgr. A script's callback is kept as the Lua function itself, so
// AbortSyncLoadCallback finds the callback a script handed in by that same function.
#include <optional>
#include <string>
#include <utility>

#include "platform/lua/class_binding.h"
#include "platform/lua/lua_function.h"
#include "ui/fui_package_mgr.h"

namespace ashen {
namespace {

// The type has a name because std::function::target finds a stored callable only by its exact
// type; abortSyncLoadCallback relies on that to get the Lua function back. The function sits
// behind a shared_ptr so that copies of the callable, which std::function may make, share one Lua
// function.
struct ScriptLoadCallback {
  std::shared_ptr<lua::LuaFunction> function;
  void operator()() const { function->Call(); }
};

// A callback that is absent or not set becomes a null PackageLoadCallback, so the load goes ahead
// with nobody to notify.
void loadPackageAsync(const std::string& pkgName, std::optional<lua::LuaFunction> onLoadComplete) {
  PackageLoadCallback callback;
  if (onLoadComplete && onLoadComplete->IsSet()) {
    // Each call makes a new callback object, so one Lua function passed twice gives two callers
    // with separate identities.
    callback = std::make_shared<const std::function<void()>>(
        ScriptLoadCallback{std::make_shared<lua::LuaFunction>(std::move(*onLoadComplete))});
  }
  FUIPackageMgr::LoadPackageAsync(pkgName, std::move(callback));
}

// Scripts hold only their Lua function, while the manager tells callers apart by callback object,
// so this looks for the waiting callbacks that wrap the same function and hands those very objects
// on. A function that waits twice is aborted twice.
void abortSyncLoadCallback(const std::string& pkgName, const lua::LuaFunction& onLoadComplete) {
  const PkgInfo* info = FUIPackageMgr::Find(pkgName);
  if (info == nullptr) return;
  // The list is copied because aborting takes callbacks out of the record's own list, which would
  // invalidate a loop running over it.
  const auto waiting = info->AsyncLoadComplete;
  for (const auto& callback : waiting) {
    // Target gives null for a callback that C++ code handed in, so those are passed over.
    const auto* script = callback != nullptr ? callback->target<ScriptLoadCallback>() : nullptr;
    if (script != nullptr && script->function->RawEquals(onLoadComplete)) {
      FUIPackageMgr::AbortSyncLoadCallback(pkgName, callback);
    }
  }
}

FUIPackageMgr::State& fields() { return FUIPackageMgr::state(); }

}  // namespace

const lua::ClassInfo& LuaClassOf(const FUIPackageMgr*) {
  static constexpr lua::Member kMembers[] = {
      lua::Function<&FUIPackageMgr::LoadPackage>("LoadPackage"),
      lua::Function<&loadPackageAsync>("LoadPackageAsync"),
      lua::Function<&abortSyncLoadCallback>("AbortSyncLoadCallback"),
      lua::Function<&FUIPackageMgr::RemovePackage>("RemovePackage"),
      lua::Function<&FUIPackageMgr::UnloadPackage>("UnloadPackage"),
      lua::Function<&FUIPackageMgr::DisposePackage>("DisposePackage"),
      lua::Function<&FUIPackageMgr::DisposeAll>("DisposeAll"),
      lua::Function<&FUIPackageMgr::SetUnloadIntervalTime>("SetUnloadIntervalTime"),
      lua::Function<&FUIPackageMgr::PrintPackagesInfo>("PrintPackagesInfo"),
      lua::Function<&FUIPackageMgr::GMReloadAsset>("GMReloadAsset"),
      lua::Function<&FUIPackageMgr::Update>("Update"),
      lua::StaticField<&fields, &FUIPackageMgr::State::unloadIntervalTime>("unloadIntervalTime"),
      lua::StaticField<&fields, &FUIPackageMgr::State::lastCheckTime>("lastCheckTime"),
  };
  static constexpr lua::ClassInfo kClass{"FUIPackageMgr", kMembers};
  return kClass;
}

}  // namespace ashen
