// Named shader inputs as materials, property blocks and the global table hold them: floats, ints,
// colours and vectors, textures, and each texture's scale/offset as the vector "<name>_ST".
// Names are interned once as property ids, so a draw looks values up by number.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/lua/class_info.h"

namespace ashen::render {

class SampledTexture;

// The id of a property name: the same number for the same name for the life of the process.
int PropertyToID(std::string_view name);
const std::string& PropertyName(int id);

using PropertyValue = std::variant<float, int, glm::vec4, std::shared_ptr<SampledTexture>>;

class PropertySheet {
 public:
  void SetFloat(int id, float value) { values_[id] = value; }
  void SetInt(int id, int value) { values_[id] = value; }
  void SetVector(int id, const glm::vec4& value) { values_[id] = value; }
  void SetColor(int id, const glm::vec4& value) { values_[id] = value; }
  void SetTexture(int id, std::shared_ptr<SampledTexture> texture) { values_[id] = std::move(texture); }
  void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }
  void SetInt(std::string_view name, int value) { SetInt(PropertyToID(name), value); }
  void SetVector(std::string_view name, const glm::vec4& value) { SetVector(PropertyToID(name), value); }
  void SetColor(std::string_view name, const glm::vec4& value) { SetColor(PropertyToID(name), value); }
  void SetTexture(std::string_view name, std::shared_ptr<SampledTexture> texture) {
    SetTexture(PropertyToID(name), std::move(texture));
  }
  // The texture's tiling and offset, kept as the vector property "<name>_ST" (scale xy, offset zw).
  void SetTextureScale(std::string_view textureName, const glm::vec2& scale);
  void SetTextureOffset(std::string_view textureName, const glm::vec2& offset);
  glm::vec2 GetTextureScale(std::string_view textureName) const;
  glm::vec2 GetTextureOffset(std::string_view textureName) const;

  // The value held under `id`, converted between float and int; the neutral value (0, zero
  // vector, no texture) when there is none or it is of another kind.
  float GetFloat(int id) const;
  int GetInt(int id) const;
  glm::vec4 GetVector(int id) const;
  glm::vec4 GetColor(int id) const { return GetVector(id); }
  std::shared_ptr<SampledTexture> GetTexture(int id) const;
  float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
  int GetInt(std::string_view name) const { return GetInt(PropertyToID(name)); }
  glm::vec4 GetVector(std::string_view name) const { return GetVector(PropertyToID(name)); }
  glm::vec4 GetColor(std::string_view name) const { return GetVector(PropertyToID(name)); }
  std::shared_ptr<SampledTexture> GetTexture(std::string_view name) const { return GetTexture(PropertyToID(name)); }

  bool HasProperty(int id) const { return values_.contains(id); }
  bool HasProperty(std::string_view name) const { return HasProperty(PropertyToID(name)); }
  const PropertyValue* Find(int id) const;
  bool isEmpty() const { return values_.empty(); }
  void Clear() { values_.clear(); }

 private:
  glm::vec4 scaleOffset(std::string_view textureName) const;

  std::unordered_map<int, PropertyValue> values_;
};

// Per-renderer values laid over its material's (Get/SetPropertyBlock on a renderer).
class MaterialPropertyBlock : public PropertySheet {};

// The Lua surface of MaterialPropertyBlock (material_property_block_lua.cpp).
const lua::ClassInfo& LuaClassOf(const MaterialPropertyBlock*);

// The global shader properties: read by every draw for the names neither the renderer's block
// nor its material holds.
PropertySheet& GlobalShaderProperties();

}  // namespace ashen::render
