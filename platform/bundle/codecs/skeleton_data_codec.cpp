#include "platform/bundle/codecs/skeleton_data_codec.h"

#include "platform/bundle/codecs/json_payload.h"

namespace ashen::bundle {

std::vector<std::uint8_t> SkeletonDataCodec::Encode(const render::SkeletonDefinition& definition) {
  const auto& b = definition.bounds;
  return JsonPayload({{"bounds", JsonArray(glm::vec4(b.x, b.y, b.width, b.height))},
                      {"animations", definition.animationNames},
                      {"data", definition.runtimeData}});
}

std::shared_ptr<render::SkeletonData> SkeletonDataCodec::Decode(std::string name,
                                                                std::span<const std::uint8_t> payload) {
  const auto document = ParseJsonPayload(payload);
  render::SkeletonDefinition definition;
  const glm::vec4 bounds = Vec4Of(RequiredMember(document, "bounds"));
  definition.bounds = {bounds.x, bounds.y, bounds.z, bounds.w};
  definition.animationNames = StringListMember(document, "animations");
  const auto data = document.find("data");
  if (data != document.end()) definition.runtimeData = *data;
  return std::make_shared<render::SkeletonData>(std::move(name), std::move(definition));
}

}  // namespace ashen::bundle
