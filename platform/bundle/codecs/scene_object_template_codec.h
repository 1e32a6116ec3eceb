// The payload of a SceneObjectTemplate object.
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

#include "platform/bundle/scene_object_template.h"

namespace ashen::bundle {

struct SceneObjectTemplateCodec {
  // Deep enough for any UI or effect hierarchy; bounds the recursion over outside input.
  static constexpr int kMaxDepth = 64;

  static std::vector<std::uint8_t> Encode(const TemplateNode& root);
  static std::shared_ptr<SceneObjectTemplate> Decode(std::string name, std::span<const std::uint8_t> payload);
};

}  // namespace ashen::bundle
