// An entry of an asset cache, as the bundle's reference record knows it: closing the bundle
// removes the entry from its cache through Del, whatever the asset's type.
#pragma once

namespace ashen {

class ISAsset {
 public:
  virtual ~ISAsset() = default;
  ISAsset() = default;
  ISAsset(const ISAsset&) = delete;
  ISAsset& operator=(const ISAsset&) = delete;

  // Removes this entry from its cache; nothing when the cache no longer holds it.
  virtual void Del() = 0;
};

}  // namespace ashen
