/*
 * Fills a property sheet from a definition and puts off finding the shader until it is first asked
 * for, by the name that SetShader and the run-time constructor keep in step with the pointer.
 */
#include "platform/render/material.h"

#include "platform/render/shader.h"

namespace ashen::render {

Material::Material(std::string name, MaterialDefinition definition)
    : BundleObject(std::move(name), kType), definition_(std::move(definition)) {
  // Textures are not copied into the sheet here; they stay in the definition as names.
  for (const auto& [property, value] : definition_.floats) SetFloat(property, value);
  for (const auto& [property, value] : definition_.vectors) SetVector(property, value);
}

Material::Material(std::shared_ptr<Shader> shader)
    : BundleObject(shader != nullptr ? shader->name() : std::string(), kType), shader_(std::move(shader)) {
  if (shader_ != nullptr) definition_.shaderName = shader_->name();
}

Material::Material(const Material& other)
    : BundleObject(other.name(), kType), PropertySheet(other), definition_(other.definition_), shader_(other.shader_) {}

const std::shared_ptr<Shader>& Material::shader() {
  if (shader_ == nullptr) {
    shader_ = definition_.shaderName.empty() ? nullptr : Shader::Find(definition_.shaderName);
    // The error shader is cached like a found one, so a name that failed is not looked up again
    // while this pointer stays.
    if (shader_ == nullptr) shader_ = Shader::Error();
  }
  return shader_;
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
  shader_ = std::move(shader);
  definition_.shaderName = shader_ != nullptr ? shader_->name() : std::string();
}

void Material::ReleaseData() {
  definition_ = {};
  Clear();
  shader_.reset();
}

}  // namespace ashen::render
