// A scene-object hierarchy as data: named objects with transforms and components, kept for the
// scene to instantiate. Its payload is read and written by SceneObjectTemplateCodec.
#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "platform/bundle/bundle_object.h"
#include "platform/lua/class_info.h"

namespace ashen::bundle {

struct TemplateComponent {
  std::string type;
  nlohmann::json properties = nlohmann::json::object();

  bool operator==(const TemplateComponent&) const = default;
};

struct TemplateNode {
  std::string name;
  bool active = true;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  std::vector<TemplateComponent> components;
  std::vector<TemplateNode> children;

  bool operator==(const TemplateNode&) const = default;
};

class SceneObjectTemplate final : public BundleObject {
 public:
  static constexpr ObjectType kType = ObjectType::SceneObjectTemplate;

  SceneObjectTemplate(std::string name, TemplateNode root)
      : BundleObject(std::move(name), kType), root_(std::move(root)) {}

  const TemplateNode& root() const { return root_; }

 private:
  void ReleaseData() override { root_ = {}; }

  TemplateNode root_;
};

// The Lua surface of the asset (bundle_objects_lua.cpp).
const lua::ClassInfo& LuaClassOf(const SceneObjectTemplate*);

}  // namespace ashen::bundle
