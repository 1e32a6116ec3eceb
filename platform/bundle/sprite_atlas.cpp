#include "platform/bundle/sprite_atlas.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/bundle/byte_reader.h"
#include "platform/bundle/json_payload.h"

namespace ashen::bundle {

std::vector<std::uint8_t> SpriteAtlas::Encode(const std::vector<std::pair<std::string, SpriteDefinition>>& sprites) {
  auto list = nlohmann::json::array();
  for (const auto& [spriteName, definition] : sprites) {
    auto item = Sprite::ToJson(definition);
    item["name"] = spriteName;
    list.push_back(std::move(item));
  }
  return JsonPayload({{"sprites", std::move(list)}});
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Decode(std::string name, std::span<const std::uint8_t> payload,
                                                 Bundle& bundle) {
  const auto document = ParseJsonPayload(payload);
  const auto& list = RequiredMember(document, "sprites");
  if (!list.is_array()) throw BundleDataError("member \"sprites\" is not an array");
  std::vector<std::shared_ptr<Sprite>> sprites;
  sprites.reserve(list.size());
  for (const auto& item : list) sprites.push_back(Sprite::FromJson(StringMember(item, "name"), item, bundle));
  return std::make_shared<SpriteAtlas>(std::move(name), std::move(sprites));
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view spriteName) const {
  const auto found = std::find_if(sprites_.begin(), sprites_.end(),
                                  [spriteName](const auto& sprite) { return sprite->name() == spriteName; });
  return found == sprites_.end() ? nullptr : *found;
}

void SpriteAtlas::ReleaseData() {
  for (const auto& sprite : sprites_) sprite->Destroy();
  sprites_ = {};
}

}  // namespace ashen::bundle
