// A material as data: the shader it is drawn with and its named properties.
//
// Payload: a JSON object {"shader": string, "floats": {name: number} (default none),
// "vectors": {name: [x, y, z, w]} (colours too) (default none), "textures": {name: texture
// name} (default none)}. Texture names are resolved by the renderer, not here.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/bundle/bundle_object.h"
#include "platform/lua/class_info.h"

namespace ashen::bundle {

struct MaterialDefinition {
  std::string shaderName;
  std::map<std::string, float> floats;
  std::map<std::string, glm::vec4> vectors;
  std::map<std::string, std::string> textures;

  bool operator==(const MaterialDefinition&) const = default;
};

class Material final : public BundleObject {
 public:
  static constexpr ObjectType kType = ObjectType::Material;

  Material(std::string name, MaterialDefinition definition)
      : BundleObject(std::move(name), kType), definition_(std::move(definition)) {}

  static std::vector<std::uint8_t> Encode(const MaterialDefinition& definition);
  static std::shared_ptr<Material> Decode(std::string name, std::span<const std::uint8_t> payload);

  const MaterialDefinition& definition() const { return definition_; }
  const std::string& shaderName() const { return definition_.shaderName; }

 private:
  void ReleaseData() override { definition_ = {}; }

  MaterialDefinition definition_;
};

// The Lua surface of the asset (bundle_objects_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Material*);

}  // namespace ashen::bundle
