#include "platform/bundle/codecs/bundle_manifest_codec.h"

#include "platform/bundle/byte_reader.h"
#include "platform/bundle/codecs/json_payload.h"

namespace ashen::bundle {

std::vector<std::uint8_t> BundleManifestCodec::Encode(const BundleManifest::DependencyMap& directDependencies) {
  auto list = nlohmann::json::array();
  for (const auto& [bundleName, dependencies] : directDependencies) {
    list.push_back({{"name", bundleName}, {"dependencies", dependencies}});
  }
  return JsonPayload({{"bundles", std::move(list)}});
}

std::shared_ptr<BundleManifest> BundleManifestCodec::Decode(std::string name, std::span<const std::uint8_t> payload) {
  const auto document = ParseJsonPayload(payload);
  const auto& list = RequiredMember(document, "bundles");
  if (!list.is_array()) throw BundleDataError("member \"bundles\" is not an array");
  BundleManifest::DependencyMap direct;
  for (const auto& item : list) {
    auto bundleName = StringMember(item, "name");
    if (direct.contains(bundleName)) throw BundleDataError("bundle " + bundleName + " is listed twice");
    direct.emplace(std::move(bundleName), StringListMember(item, "dependencies"));
  }
  return std::make_shared<BundleManifest>(std::move(name), std::move(direct));
}

}  // namespace ashen::bundle
