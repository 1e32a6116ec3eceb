// One cached asset of type T: the object, the hand-outs not yet released, and the bundle it
// came from (which holds one reference per hand-out).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "resource/is_asset.h"

namespace ashen {

template <typename T>
class SAsset final : public ISAsset {
 public:
  SAsset(std::string relPath, std::shared_ptr<T> object, std::string bundlePath, double usedAt)
      : RelPath(std::move(relPath)), Object(std::move(object)), BundlePath(std::move(bundlePath)), UsedAt(usedAt) {}

  // Defined with its cache, in s_asset_dict.h.
  void Del() override;

  std::string RelPath;
  std::shared_ptr<T> Object;
  std::uint32_t RefCount = 1;
  std::string BundlePath;
  double UsedAt;
};

}  // namespace ashen
