// A material as data: the shader it is drawn with and its named properties. Texture names are
// resolved by the renderer. Its bundle payload is read and written by bundle::MaterialCodec.
#pragma once

#include <map>
#include <string>

#include <glm/vec4.hpp>

#include "platform/bundle/bundle_object.h"
#include "platform/lua/class_info.h"

namespace ashen::render {

struct MaterialDefinition {
  std::string shaderName;
  std::map<std::string, float> floats;
  std::map<std::string, glm::vec4> vectors;  // colours too
  std::map<std::string, std::string> textures;

  bool operator==(const MaterialDefinition&) const = default;
};

class Material final : public bundle::BundleObject {
 public:
  static constexpr bundle::ObjectType kType = bundle::ObjectType::Material;

  Material(std::string name, MaterialDefinition definition)
      : BundleObject(std::move(name), kType), definition_(std::move(definition)) {}

  const MaterialDefinition& definition() const { return definition_; }
  const std::string& shaderName() const { return definition_.shaderName; }

 private:
  void ReleaseData() override { definition_ = {}; }

  MaterialDefinition definition_;
};

// The Lua surface of the asset (material_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Material*);

}  // namespace ashen::render
