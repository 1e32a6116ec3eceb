#include "platform/bundle/bundle_manifest.h"

#include <set>

#include "platform/bundle/byte_reader.h"
#include "platform/bundle/json_payload.h"

namespace ashen::bundle {

std::vector<std::uint8_t> BundleManifest::Encode(const DependencyMap& directDependencies) {
  auto list = nlohmann::json::array();
  for (const auto& [bundleName, dependencies] : directDependencies) {
    list.push_back({{"name", bundleName}, {"dependencies", dependencies}});
  }
  return JsonPayload({{"bundles", std::move(list)}});
}

std::shared_ptr<BundleManifest> BundleManifest::Decode(std::string name, std::span<const std::uint8_t> payload) {
  const auto document = ParseJsonPayload(payload);
  const auto& list = RequiredMember(document, "bundles");
  if (!list.is_array()) throw BundleDataError("member \"bundles\" is not an array");
  DependencyMap direct;
  for (const auto& item : list) {
    auto bundleName = StringMember(item, "name");
    if (direct.contains(bundleName)) throw BundleDataError("bundle " + bundleName + " is listed twice");
    direct.emplace(std::move(bundleName), StringListMember(item, "dependencies"));
  }
  return std::make_shared<BundleManifest>(std::move(name), std::move(direct));
}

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
