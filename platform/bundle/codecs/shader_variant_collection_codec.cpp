#include "platform/bundle/codecs/shader_variant_collection_codec.h"

#include "platform/bundle/byte_reader.h"
#include "platform/bundle/codecs/json_payload.h"

namespace ashen::bundle {

std::vector<std::uint8_t> ShaderVariantCollectionCodec::Encode(const std::vector<render::ShaderVariant>& variants) {
  auto list = nlohmann::json::array();
  for (const auto& variant : variants) list.push_back({{"shader", variant.shaderName}, {"keywords", variant.keywords}});
  return JsonPayload({{"variants", std::move(list)}});
}

std::shared_ptr<render::ShaderVariantCollection> ShaderVariantCollectionCodec::Decode(
    std::string name, std::span<const std::uint8_t> payload) {
  const auto document = ParseJsonPayload(payload);
  const auto& list = RequiredMember(document, "variants");
  if (!list.is_array()) throw BundleDataError("member \"variants\" is not an array");
  std::vector<render::ShaderVariant> variants;
  variants.reserve(list.size());
  for (const auto& item : list) variants.push_back({StringMember(item, "shader"), StringListMember(item, "keywords")});
  return std::make_shared<render::ShaderVariantCollection>(std::move(name), std::move(variants));
}

}  // namespace ashen::bundle
