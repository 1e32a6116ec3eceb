#include "platform/bundle/codecs/data_asset_codec.h"

#include "platform/bundle/byte_reader.h"
#include "platform/bundle/codecs/json_payload.h"

namespace ashen::bundle {

std::vector<std::uint8_t> DataAssetCodec::Encode(const std::string& kind, const nlohmann::json& fields) {
  return JsonPayload({{"kind", kind}, {"fields", fields}});
}

std::shared_ptr<DataAsset> DataAssetCodec::Decode(std::string name, std::span<const std::uint8_t> payload) {
  const auto document = ParseJsonPayload(payload);
  std::string kind = StringMember(document, "kind");
  const nlohmann::json& fields = RequiredMember(document, "fields");
  if (!fields.is_object()) throw BundleDataError("member \"fields\" is not an object");
  return std::make_shared<DataAsset>(std::move(name), std::move(kind), fields);
}

}  // namespace ashen::bundle
