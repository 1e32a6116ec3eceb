#include "platform/bundle/codecs/sprite_atlas_codec.h"

#include <nlohmann/json.hpp>

#include "platform/bundle/byte_reader.h"
#include "platform/bundle/codecs/json_payload.h"
#include "platform/bundle/codecs/sprite_codec.h"

namespace ashen::bundle {

std::vector<std::uint8_t> SpriteAtlasCodec::Encode(
    const std::vector<std::pair<std::string, render::SpriteDefinition>>& sprites) {
  auto list = nlohmann::json::array();
  for (const auto& [spriteName, definition] : sprites) {
    auto item = SpriteCodec::ToJson(definition);
    item["name"] = spriteName;
    list.push_back(std::move(item));
  }
  return JsonPayload({{"sprites", std::move(list)}});
}

std::shared_ptr<render::SpriteAtlas> SpriteAtlasCodec::Decode(std::string name, std::span<const std::uint8_t> payload,
                                                              Bundle& bundle) {
  const auto document = ParseJsonPayload(payload);
  const auto& list = RequiredMember(document, "sprites");
  if (!list.is_array()) throw BundleDataError("member \"sprites\" is not an array");
  std::vector<std::shared_ptr<render::Sprite>> sprites;
  sprites.reserve(list.size());
  for (const auto& item : list) sprites.push_back(SpriteCodec::FromJson(StringMember(item, "name"), item, bundle));
  return std::make_shared<render::SpriteAtlas>(std::move(name), std::move(sprites));
}

}  // namespace ashen::bundle
