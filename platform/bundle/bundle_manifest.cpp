#include "platform/bundle/bundle_manifest.h"

#include <set>

namespace ashen::bundle {

std::vector<std::string> BundleManifest::GetAllBundles() const {
  std::vector<std::string> names;
  names.reserve(direct_.size());
  for (const auto& entry : direct_) names.push_back(entry.first);
  return names;
}

std::vector<std::string> BundleManifest::GetDirectDependencies(std::string_view bundleName) const {
  const auto found = direct_.find(bundleName);
  return found == direct_.end() ? std::vector<std::string>{} : found->second;
}

std::vector<std::string> BundleManifest::GetAllDependencies(std::string_view bundleName) const {
  std::vector<std::string> all;
  std::set<std::string, std::less<>> seen{std::string(bundleName)};
  // Breadth first over `all` itself: each bundle is appended once, so a cycle ends the walk.
  auto visit = [&](const std::string& from) {
    const auto found = direct_.find(from);
    if (found == direct_.end()) return;
    for (const auto& dependency : found->second) {
      if (seen.insert(dependency).second) all.push_back(dependency);
    }
  };
  visit(std::string(bundleName));
  for (std::size_t next = 0; next < all.size(); ++next) visit(std::string(all[next]));
  return all;
}

}  // namespace ashen::bundle
