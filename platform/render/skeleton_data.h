// What the framework reads of a skeletal animation: its bounds and its animations' names. The
// animation runtime reads the rest from `runtimeData`. Its bundle payload is read and written by
// bundle::SkeletonDataCodec.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/bundle/bundle_object.h"
#include "platform/lua/class_info.h"
#include "platform/render/rect.h"

namespace ashen::render {

struct SkeletonDefinition {
  Rect bounds;
  std::vector<std::string> animationNames;
  nlohmann::json runtimeData;

  bool operator==(const SkeletonDefinition&) const = default;
};

class SkeletonData final : public bundle::BundleObject {
 public:
  static constexpr bundle::ObjectType kType = bundle::ObjectType::SkeletonData;

  SkeletonData(std::string name, SkeletonDefinition definition)
      : BundleObject(std::move(name), kType), definition_(std::move(definition)) {}

  const Rect& bounds() const { return definition_.bounds; }
  const std::vector<std::string>& animationNames() const { return definition_.animationNames; }
  bool HasAnimation(std::string_view animationName) const;
  const nlohmann::json& runtimeData() const { return definition_.runtimeData; }

 private:
  void ReleaseData() override { definition_ = {}; }

  SkeletonDefinition definition_;
};

// The Lua surface of the asset (skeleton_data_lua.cpp).
const lua::ClassInfo& LuaClassOf(const SkeletonData*);

}  // namespace ashen::render
