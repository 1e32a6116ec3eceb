// The asset caches, one per asset type, keyed by asset path. Every object handed out through a
// cache holds one reference on its bundle and on that bundle's dependencies, so the bundle
// manager closes a bundle only once every hand-out is released. Every Get and every Add must be
// balanced by one Release. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/log.h"
#include "resource/res_mgr.h"
#include "resource/s_asset_dict.h"

namespace ashen {

class LoadedSAssets {
 public:
  // Caches `object` under `path` with one hand-out and retains its bundle and dependencies;
  // nothing when the path is cached already. An empty bundle name means the path itself.
  template <typename T>
  static void Add(std::string_view path, std::shared_ptr<T> object, std::string_view bundleName) {
    auto& dict = SAssetDict<T>::Instance();
    if (dict.Loaded.contains(path)) return;
    const auto [indexed, isNew] = dict.index.try_emplace(object.get(), path);
    if (!isNew) Log::Warning("{0}", indexed->second + " Has been Load!!! Now load" + std::string(path));
    const auto& entry = Insert(dict, path, std::move(object), bundleName);
    ResMgr::RetainBundle(entry->BundlePath, entry);
  }

  // As Add, for an object whose loader already took the bundle's references: the bundle only
  // learns about the entry.
  template <typename T>
  static void AddAsset(std::string_view path, std::shared_ptr<T> object, std::string_view bundleName) {
    auto& dict = SAssetDict<T>::Instance();
    if (dict.Loaded.contains(path)) return;
    dict.index.insert_or_assign(object.get(), std::string(path));
    const auto& entry = Insert(dict, path, std::move(object), bundleName);
    ResMgr::RetainBundleAsset(entry->BundlePath, entry);
  }

  // The cached object with one more hand-out, or none.
  template <typename T>
  static std::shared_ptr<T> Get(std::string_view path) {
    auto& dict = SAssetDict<T>::Instance();
    const auto found = dict.Loaded.find(path);
    if (found == dict.Loaded.end()) return nullptr;
    const auto& entry = found->second;
    ++entry->RefCount;
    entry->UsedAt = ResMgr::RealtimeSinceStartup();
    ResMgr::RetainBundle(entry->BundlePath, entry);
    return entry->Object;
  }

  // Gives back one hand-out; the entry stays cached until its bundle closes. False when the
  // path is not cached.
  template <typename T>
  static bool Release(std::string_view path) {
    auto& dict = SAssetDict<T>::Instance();
    const auto found = dict.Loaded.find(path);
    if (found == dict.Loaded.end()) return false;
    auto& entry = *found->second;
    if (entry.RefCount > 0) {
      --entry.RefCount;
      ResMgr::ReleaseBundle(entry.BundlePath);
    }
    return true;
  }

  template <typename T>
  static void Del(std::string_view path) {
    auto& dict = SAssetDict<T>::Instance();
    const auto found = dict.Loaded.find(path);
    if (found != dict.Loaded.end()) dict.Remove(*found->second);
  }

  template <typename T>
  static bool Contains(std::string_view path) {
    return SAssetDict<T>::Instance().Loaded.contains(path);
  }

  // The entry for diagnostics and tests; none when not cached.
  template <typename T>
  static const SAsset<T>* Find(std::string_view path) {
    auto& dict = SAssetDict<T>::Instance();
    const auto found = dict.Loaded.find(path);
    return found == dict.Loaded.end() ? nullptr : found->second.get();
  }

  template <typename T>
  static void Clean() {
    auto& dict = SAssetDict<T>::Instance();
    dict.Loaded.clear();
    dict.index.clear();
  }

 private:
  template <typename T>
  static const std::shared_ptr<SAsset<T>>& Insert(SAssetDict<T>& dict, std::string_view path, std::shared_ptr<T> object,
                                                  std::string_view bundleName) {
    const std::string bundlePath(bundleName.empty() ? path : bundleName);
    auto entry = std::make_shared<SAsset<T>>(std::string(path), std::move(object), bundlePath,
                                             ResMgr::RealtimeSinceStartup());
    return dict.Loaded.emplace(std::string(path), std::move(entry)).first->second;
  }
};

}  // namespace ashen
