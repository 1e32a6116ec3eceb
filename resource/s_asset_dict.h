// The cache of one asset type: entries by asset path, and the path each object was cached
// under (to notice one object cached under two paths).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "resource/s_asset.h"

namespace ashen {

template <typename T>
struct SAssetDict {
  // The one cache of type T.
  static SAssetDict& Instance() {
    static SAssetDict dict;
    return dict;
  }

  // Removes `entry` and its index line, unless the path now holds another entry.
  void Remove(const SAsset<T>& entry) {
    const auto found = Loaded.find(entry.RelPath);
    if (found == Loaded.end() || found->second.get() != &entry) return;
    const auto indexed = index.find(entry.Object.get());
    if (indexed != index.end() && indexed->second == entry.RelPath) index.erase(indexed);
    Loaded.erase(found);  // last: may destroy `entry`
  }

  std::map<std::string, std::shared_ptr<SAsset<T>>, std::less<>> Loaded;
  std::unordered_map<const T*, std::string> index;
};

template <typename T>
void SAsset<T>::Del() {
  SAssetDict<T>::Instance().Remove(*this);
}

}  // namespace ashen
