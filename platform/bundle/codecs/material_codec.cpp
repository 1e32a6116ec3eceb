#include "platform/bundle/codecs/material_codec.h"

#include "platform/bundle/bundle.h"
#include "platform/bundle/bundle_format.h"
#include "platform/bundle/byte_reader.h"
#include "platform/bundle/codecs/json_payload.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace ashen::bundle {
namespace {

// Fills `into` from an optional JSON object member, converting each value with `convert`.
template <typename Value, typename Convert>
void ReadMap(const nlohmann::json& document, const char* key, std::map<std::string, Value>& into, Convert convert) {
  const auto found = document.find(key);
  if (found == document.end()) return;
  if (!found->is_object()) throw BundleDataError(std::string("member \"") + key + "\" is not an object");
  for (const auto& [property, value] : found->items()) into.emplace(property, convert(value));
}

std::string StringOf(const nlohmann::json& value) {
  if (!value.is_string()) throw BundleDataError("texture property is not a string");
  return value.get<std::string>();
}

}  // namespace

std::vector<std::uint8_t> MaterialCodec::Encode(const render::MaterialDefinition& definition) {
  auto vectors = nlohmann::json::object();
  for (const auto& [property, value] : definition.vectors) vectors[property] = JsonArray(value);
  return JsonPayload({{"shader", definition.shaderName},
                      {"floats", definition.floats},
                      {"vectors", std::move(vectors)},
                      {"textures", definition.textures}});
}

std::shared_ptr<render::Material> MaterialCodec::Decode(std::string name, std::span<const std::uint8_t> payload) {
  const auto document = ParseJsonPayload(payload);
  render::MaterialDefinition definition;
  definition.shaderName = StringMember(document, "shader");
  ReadMap(document, "floats", definition.floats, FloatOf);
  ReadMap(document, "vectors", definition.vectors, Vec4Of);
  ReadMap(document, "textures", definition.textures, StringOf);
  return std::make_shared<render::Material>(std::move(name), std::move(definition));
}

std::shared_ptr<render::Material> MaterialCodec::Decode(std::string name, std::span<const std::uint8_t> payload,
                                                        Bundle& bundle) {
  auto material = Decode(std::move(name), payload);
  for (const auto& [property, textureName] : material->definition().textures) {
    auto texture = bundle.LoadObject<render::Texture>(textureName);
    if (texture != nullptr) material->SetTexture(property, std::move(texture));
  }
  // A shader packed in the material's own bundle is read with it and held by the material, so the
  // material draws with it although nothing else loaded that shader.
  for (const BundleEntry& entry : bundle.entries()) {
    if (entry.type != ObjectType::Shader) continue;
    auto shader = bundle.LoadObject<render::Shader>(entry.name);
    if (shader != nullptr && shader->name() == material->shaderName()) material->SetShader(std::move(shader));
  }
  return material;
}

}  // namespace ashen::bundle
