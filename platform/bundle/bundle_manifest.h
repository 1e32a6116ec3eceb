// The build's dependency graph: every bundle the build made and the bundles each one needs.
// Its payload is read and written by BundleManifestCodec.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/bundle_object.h"

namespace ashen::bundle {

class BundleManifest final : public BundleObject {
 public:
  static constexpr ObjectType kType = ObjectType::Manifest;
  using DependencyMap = std::map<std::string, std::vector<std::string>, std::less<>>;

  BundleManifest(std::string name, DependencyMap directDependencies)
      : BundleObject(std::move(name), kType), direct_(std::move(directDependencies)) {}

  std::vector<std::string> GetAllBundles() const;
  // Empty for a bundle the build did not make.
  std::vector<std::string> GetDirectDependencies(std::string_view bundleName) const;
  // Every bundle reachable through dependencies, nearest first, each once, never the bundle
  // itself, even when the graph has a cycle back to it.
  std::vector<std::string> GetAllDependencies(std::string_view bundleName) const;

 private:
  void ReleaseData() override { direct_ = {}; }

  DependencyMap direct_;
};

}  // namespace ashen::bundle
