/*
 * Turns property names into small integer ids and reads typed values out of a sheet's map from id
 * to variant. One name table serves the whole process, so an id obtained once is good for any
 * sheet, the global one included. The typed getters look up through Find and fall back to a
 * neutral value when the entry is absent or of an unsuitable kind. A texture's scale and offset
 * share one vector, so each setter reads it first and rewrites only its own half.
 */
#include "platform/render/property_sheet.h"

#include <deque>

#include "platform/render/sampled_texture.h"

namespace ashen::render {
namespace {

// Ids are indices into a table that only grows; a deque keeps the names' addresses stable.
struct PropertyNames {
  std::unordered_map<std::string, int> ids;
  std::deque<std::string> names;

  // Built on first use, so static initialisers in other files can already ask for ids.
  static PropertyNames& Instance() {
    static PropertyNames table;
    return table;
  }
};

// Scale 1 and offset 0, for a texture whose vector was never set. GetVector's own fallback is all
// zeros, which would mean a scale of 0.
constexpr glm::vec4 kIdentityScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};

int ScaleOffsetId(std::string_view textureName) { return PropertyToID(std::string(textureName) + "_ST"); }

}  // namespace

int PropertyToID(std::string_view name) {
  auto& table = PropertyNames::Instance();
  // The candidate id is the table's size before the insert: the first name gets 0, the second 1.
  // For a known name try_emplace keeps the old id and nothing is appended, so names[id] stays in
  // step with ids.
  const auto [it, added] = table.ids.try_emplace(std::string(name), static_cast<int>(table.names.size()));
  if (added) table.names.emplace_back(name);
  return it->second;
}

const std::string& PropertyName(int id) {
  // Static because the function returns a reference; a local string would be gone by the time the
  // caller read it.
  static const std::string kUnknown;
  const auto& names = PropertyNames::Instance().names;
  return id >= 0 && static_cast<std::size_t>(id) < names.size() ? names[static_cast<std::size_t>(id)] : kUnknown;
}

const PropertyValue* PropertySheet::Find(int id) const {
  const auto found = values_.find(id);
  return found == values_.end() ? nullptr : &found->second;
}

float PropertySheet::GetFloat(int id) const {
  const PropertyValue* value = Find(id);
  if (value == nullptr) return 0.0f;
  if (const auto* f = std::get_if<float>(value)) return *f;
  if (const auto* i = std::get_if<int>(value)) return static_cast<float>(*i);
  return 0.0f;
}

int PropertySheet::GetInt(int id) const {
  const PropertyValue* value = Find(id);
  if (value == nullptr) return 0;
  if (const auto* i = std::get_if<int>(value)) return *i;
  // The cast drops the fraction towards zero: 2.9 reads as 2 and -2.9 as -2.
  if (const auto* f = std::get_if<float>(value)) return static_cast<int>(*f);
  return 0;
}

glm::vec4 PropertySheet::GetVector(int id) const {
  const PropertyValue* value = Find(id);
  const auto* vector = value != nullptr ? std::get_if<glm::vec4>(value) : nullptr;
  return vector != nullptr ? *vector : glm::vec4(0.0f);
}

// The caller gets its own share of the texture, which stays alive even if the sheet then replaces
// or clears the entry.
std::shared_ptr<SampledTexture> PropertySheet::GetTexture(int id) const {
  const PropertyValue* value = Find(id);
  const auto* texture = value != nullptr ? std::get_if<std::shared_ptr<SampledTexture>>(value) : nullptr;
  return texture != nullptr ? *texture : nullptr;
}

glm::vec4 PropertySheet::scaleOffset(std::string_view textureName) const {
  const int id = ScaleOffsetId(textureName);
  return HasProperty(id) ? GetVector(id) : kIdentityScaleOffset;
}

// On an unset texture, a scale of (2, 2) stores (2, 2, 0, 0); a later offset of (0.5, 0) makes it
// (2, 2, 0.5, 0).
void PropertySheet::SetTextureScale(std::string_view textureName, const glm::vec2& scale) {
  const glm::vec4 current = scaleOffset(textureName);
  SetVector(ScaleOffsetId(textureName), {scale.x, scale.y, current.z, current.w});
}

void PropertySheet::SetTextureOffset(std::string_view textureName, const glm::vec2& offset) {
  const glm::vec4 current = scaleOffset(textureName);
  SetVector(ScaleOffsetId(textureName), {current.x, current.y, offset.x, offset.y});
}

glm::vec2 PropertySheet::GetTextureScale(std::string_view textureName) const {
  const glm::vec4 value = scaleOffset(textureName);
  return {value.x, value.y};
}

glm::vec2 PropertySheet::GetTextureOffset(std::string_view textureName) const {
  const glm::vec4 value = scaleOffset(textureName);
  return {value.z, value.w};
}

// Textures set here stay referenced until they are replaced, cleared or the process exits.
PropertySheet& GlobalShaderProperties() {
  static PropertySheet globals;
  return globals;
}

}  // namespace ashen::render
