// A scene-object hierarchy as data: named objects with transforms and components, kept for the
// scene to instantiate.
//
// Payload: a JSON object {"root": node}. A node is {"name": string, "active": bool (default
// true), "position": [x, y, z] (default zeros), "rotation": quaternion [x, y, z, w] (default
// identity), "scale": [x, y, z] (default ones), "components": [{"type": string, "properties":
// object (default empty)}, ...] (default none), "children": [node, ...] (default none)}.
// Hierarchies deeper than kMaxDepth are refused.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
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
  // Deep enough for any UI or effect hierarchy; bounds the recursion over outside input.
  static constexpr int kMaxDepth = 64;

  SceneObjectTemplate(std::string name, TemplateNode root)
      : BundleObject(std::move(name), kType), root_(std::move(root)) {}

  static std::vector<std::uint8_t> Encode(const TemplateNode& root);
  static std::shared_ptr<SceneObjectTemplate> Decode(std::string name, std::span<const std::uint8_t> payload);

  const TemplateNode& root() const { return root_; }

 private:
  void ReleaseData() override { root_ = {}; }

  TemplateNode root_;
};

// The Lua surface of the asset (bundle_objects_lua.cpp).
const lua::ClassInfo& LuaClassOf(const SceneObjectTemplate*);

}  // namespace ashen::bundle
