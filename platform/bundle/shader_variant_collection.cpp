#include "platform/bundle/shader_variant_collection.h"

#include "platform/bundle/byte_reader.h"
#include "platform/bundle/json_payload.h"

namespace ashen::bundle {

std::vector<std::uint8_t> ShaderVariantCollection::Encode(const std::vector<ShaderVariant>& variants) {
  auto list = nlohmann::json::array();
  for (const auto& variant : variants) list.push_back({{"shader", variant.shaderName}, {"keywords", variant.keywords}});
  return JsonPayload({{"variants", std::move(list)}});
}

std::shared_ptr<ShaderVariantCollection> ShaderVariantCollection::Decode(std::string name,
                                                                         std::span<const std::uint8_t> payload) {
  const auto document = ParseJsonPayload(payload);
  const auto& list = RequiredMember(document, "variants");
  if (!list.is_array()) throw BundleDataError("member \"variants\" is not an array");
  std::vector<ShaderVariant> variants;
  variants.reserve(list.size());
  for (const auto& item : list) variants.push_back({StringMember(item, "shader"), StringListMember(item, "keywords")});
  return std::make_shared<ShaderVariantCollection>(std::move(name), std::move(variants));
}

}  // namespace ashen::bundle
