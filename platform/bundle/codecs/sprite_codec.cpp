#include "platform/bundle/codecs/sprite_codec.h"

#include <nlohmann/json.hpp>

#include "platform/bundle/bundle.h"
#include "platform/bundle/byte_reader.h"
#include "platform/bundle/codecs/json_payload.h"
#include "platform/render/texture.h"

namespace ashen::bundle {
namespace {

using render::Rect;
using render::Sprite;
using render::SpriteDefinition;
using render::Texture;

Rect RectOf(glm::vec4 value) { return {value.x, value.y, value.z, value.w}; }

// Sprites must lie inside their texture: the renderer samples the rect without clamping.
void CheckRectInside(const std::string& name, const Rect& rect, const Texture& texture) {
  const bool inside = rect.x >= 0 && rect.y >= 0 && rect.width >= 0 && rect.height >= 0 &&
                      rect.x + rect.width <= static_cast<float>(texture.width()) &&
                      rect.y + rect.height <= static_cast<float>(texture.height());
  if (!inside) throw BundleDataError("sprite " + name + " lies outside its texture " + texture.name());
}

}  // namespace

std::vector<std::uint8_t> SpriteCodec::Encode(const SpriteDefinition& definition) {
  return JsonPayload(ToJson(definition));
}

std::shared_ptr<Sprite> SpriteCodec::Decode(std::string name, std::span<const std::uint8_t> payload, Bundle& bundle) {
  return FromJson(std::move(name), ParseJsonPayload(payload), bundle);
}

nlohmann::json SpriteCodec::ToJson(const SpriteDefinition& definition) {
  const auto& rect = definition.rect;
  return {{"texture", definition.textureName},
          {"rect", JsonArray(glm::vec4(rect.x, rect.y, rect.width, rect.height))},
          {"border", JsonArray(definition.border)},
          {"pivot", JsonArray(definition.pivot)}};
}

std::shared_ptr<Sprite> SpriteCodec::FromJson(std::string name, const nlohmann::json& object, Bundle& bundle) {
  SpriteDefinition definition;
  definition.textureName = StringMember(object, "texture");
  definition.rect = RectOf(Vec4Of(RequiredMember(object, "rect")));
  definition.border = Vec4Member(object, "border", definition.border);
  definition.pivot = Vec2Member(object, "pivot", definition.pivot);
  auto texture = bundle.LoadObject<Texture>(definition.textureName);
  if (!texture) throw BundleDataError("sprite " + name + " refers to the missing texture " + definition.textureName);
  CheckRectInside(name, definition.rect, *texture);
  return std::make_shared<Sprite>(std::move(name), std::move(definition), std::move(texture));
}

}  // namespace ashen::bundle
