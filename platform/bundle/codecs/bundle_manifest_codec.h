// The payload of a BundleManifest object.
//
// Payload: a JSON object {"bundles": [{"name": string, "dependencies": [bundle name, ...]},
// ...]} listing direct dependencies only; a bundle listed twice is refused.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/bundle/bundle_manifest.h"

namespace ashen::bundle {

struct BundleManifestCodec {
  static std::vector<std::uint8_t> Encode(const BundleManifest::DependencyMap& directDependencies);
  static std::shared_ptr<BundleManifest> Decode(std::string name, std::span<const std::uint8_t> payload);
};

}  // namespace ashen::bundle
