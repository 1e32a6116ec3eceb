#include "platform/bundle/skeleton_data.h"

#include <algorithm>

#include "platform/bundle/json_payload.h"

namespace ashen::bundle {

std::vector<std::uint8_t> SkeletonData::Encode(const SkeletonDefinition& definition) {
  const auto& b = definition.bounds;
  return JsonPayload({{"bounds", JsonArray(glm::vec4(b.x, b.y, b.width, b.height))},
                      {"animations", definition.animationNames},
                      {"data", definition.runtimeData}});
}

std::shared_ptr<SkeletonData> SkeletonData::Decode(std::string name, std::span<const std::uint8_t> payload) {
  const auto document = ParseJsonPayload(payload);
  SkeletonDefinition definition;
  const glm::vec4 bounds = Vec4Of(RequiredMember(document, "bounds"));
  definition.bounds = {bounds.x, bounds.y, bounds.z, bounds.w};
  definition.animationNames = StringListMember(document, "animations");
  const auto data = document.find("data");
  if (data != document.end()) definition.runtimeData = *data;
  return std::make_shared<SkeletonData>(std::move(name), std::move(definition));
}

bool SkeletonData::HasAnimation(std::string_view animationName) const {
  const auto& names = definition_.animationNames;
  return std::find(names.begin(), names.end(), animationName) != names.end();
}

}  // namespace ashen::bundle
