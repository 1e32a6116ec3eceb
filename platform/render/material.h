// A material: the shader it is drawn with and the values of that shader's properties. A bundle
// material names its shader and carries its floats and vectors in its definition; its bundle
// payload is read and written by bundle::MaterialCodec.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "platform/bundle/bundle_object.h"
#include "platform/lua/class_info.h"
#include "platform/render/property_sheet.h"

namespace ashen::render {

class Shader;

struct MaterialDefinition {
  std::string shaderName;
  std::map<std::string, float> floats;
  std::map<std::string, glm::vec4> vectors;  // colours too
  std::map<std::string, std::string> textures;

  bool operator==(const MaterialDefinition&) const = default;
};

class Material final : public bundle::BundleObject, public PropertySheet {
 public:
  static constexpr bundle::ObjectType kType = bundle::ObjectType::Material;

  // A bundle material: its properties start as the definition's floats and vectors.
  Material(std::string name, MaterialDefinition definition);
  // A material made at run time, named after its shader.
  explicit Material(std::shared_ptr<Shader> shader);
  // A copy with its own properties (the same shader).
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  const MaterialDefinition& definition() const { return definition_; }
  const std::string& shaderName() const { return definition_.shaderName; }

  // The shader, found by name on first use; the error shader when none has that name.
  const std::shared_ptr<Shader>& shader();
  void SetShader(std::shared_ptr<Shader> shader);

 private:
  void ReleaseData() override;

  MaterialDefinition definition_;
  std::shared_ptr<Shader> shader_;
};

// The Lua surface of the asset (material_lua.cpp).
const lua::ClassInfo& LuaClassOf(const Material*);

}  // namespace ashen::render
