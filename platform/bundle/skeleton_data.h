// What the framework reads of a skeletal animation: its bounds and its animations' names. The
// animation runtime reads the rest from `runtimeData`.
//
// Payload: a JSON object {"bounds": [x, y, width, height], "animations": [name, ...],
// "data": any JSON value (default null), kept as the runtime's own data}.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/bundle/bundle_object.h"
#include "platform/bundle/rect.h"
#include "platform/lua/class_info.h"

namespace ashen::bundle {

struct SkeletonDefinition {
  Rect bounds;
  std::vector<std::string> animationNames;
  nlohmann::json runtimeData;

  bool operator==(const SkeletonDefinition&) const = default;
};

class SkeletonData final : public BundleObject {
 public:
  static constexpr ObjectType kType = ObjectType::SkeletonData;

  SkeletonData(std::string name, SkeletonDefinition definition)
      : BundleObject(std::move(name), kType), definition_(std::move(definition)) {}

  static std::vector<std::uint8_t> Encode(const SkeletonDefinition& definition);
  static std::shared_ptr<SkeletonData> Decode(std::string name, std::span<const std::uint8_t> payload);

  const Rect& bounds() const { return definition_.bounds; }
  const std::vector<std::string>& animationNames() const { return definition_.animationNames; }
  bool HasAnimation(std::string_view animationName) const;
  const nlohmann::json& runtimeData() const { return definition_.runtimeData; }

 private:
  void ReleaseData() override { definition_ = {}; }

  SkeletonDefinition definition_;
};

// The Lua surface of the asset (bundle_objects_lua.cpp).
const lua::ClassInfo& LuaClassOf(const SkeletonData*);

}  // namespace ashen::bundle
