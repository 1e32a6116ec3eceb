// The reference record of one open bundle: how many hand-outs hold it, when it was last
// retained, and the cache entries served from it (removed from their caches when it closes).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "resource/is_asset.h"

namespace ashen {

struct RefInfo {
  std::string RelPath;
  std::uint32_t RefCount = 0;
  // Real time since start-up of the last retain; the idle time counts from here.
  double UsedAt = 0;
  // Weak: an entry deleted from its cache by other means is simply skipped.
  std::set<std::weak_ptr<ISAsset>, std::owner_less<>> Assets;
};

}  // namespace ashen
