#include "platform/bundle/codecs/scene_object_template_codec.h"

#include "platform/bundle/byte_reader.h"
#include "platform/bundle/codecs/json_payload.h"

namespace ashen::bundle {
namespace {

glm::vec4 QuatAsVec4(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

nlohmann::json NodeToJson(const TemplateNode& node) {
  auto components = nlohmann::json::array();
  for (const auto& component : node.components) {
    components.push_back({{"type", component.type}, {"properties", component.properties}});
  }
  auto children = nlohmann::json::array();
  for (const auto& child : node.children) children.push_back(NodeToJson(child));
  return {{"name", node.name},         {"active", node.active},
          {"position", JsonArray(node.position)}, {"rotation", JsonArray(QuatAsVec4(node.rotation))},
          {"scale", JsonArray(node.scale)},       {"components", std::move(components)},
          {"children", std::move(children)}};
}

const nlohmann::json& ArrayMember(const nlohmann::json& object, const char* key) {
  static const nlohmann::json kEmpty = nlohmann::json::array();
  const auto found = object.find(key);
  if (found == object.end()) return kEmpty;
  if (!found->is_array()) throw BundleDataError(std::string("member \"") + key + "\" is not an array");
  return *found;
}

TemplateComponent ComponentFromJson(const nlohmann::json& object) {
  TemplateComponent component;
  component.type = StringMember(object, "type");
  const auto properties = object.find("properties");
  if (properties != object.end()) {
    if (!properties->is_object()) throw BundleDataError("component properties are not an object");
    component.properties = *properties;
  }
  return component;
}

TemplateNode NodeFromJson(const nlohmann::json& object, int depth) {
  if (depth > SceneObjectTemplateCodec::kMaxDepth) throw BundleDataError("hierarchy deeper than the limit");
  if (!object.is_object()) throw BundleDataError("a node is not an object");
  TemplateNode node;
  node.name = StringMember(object, "name");
  const auto active = object.find("active");
  if (active != object.end()) {
    if (!active->is_boolean()) throw BundleDataError("member \"active\" is not a boolean");
    node.active = active->get<bool>();
  }
  node.position = Vec3Member(object, "position", node.position);
  const glm::vec4 rotation = Vec4Member(object, "rotation", QuatAsVec4(node.rotation));
  node.rotation = glm::quat(rotation.w, rotation.x, rotation.y, rotation.z);
  node.scale = Vec3Member(object, "scale", node.scale);
  for (const auto& component : ArrayMember(object, "components")) node.components.push_back(ComponentFromJson(component));
  for (const auto& child : ArrayMember(object, "children")) node.children.push_back(NodeFromJson(child, depth + 1));
  return node;
}

}  // namespace

std::vector<std::uint8_t> SceneObjectTemplateCodec::Encode(const TemplateNode& root) {
  return JsonPayload({{"root", NodeToJson(root)}});
}

std::shared_ptr<SceneObjectTemplate> SceneObjectTemplateCodec::Decode(std::string name,
                                                                      std::span<const std::uint8_t> payload) {
  const auto document = ParseJsonPayload(payload);
  return std::make_shared<SceneObjectTemplate>(std::move(name), NodeFromJson(RequiredMember(document, "root"), 1));
}

}  // namespace ashen::bundle
