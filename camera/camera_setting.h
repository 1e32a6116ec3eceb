// CameraSetting: the tuning record of one map camera rig, an asset of the content. The
// controller reads and InitCameraSetting rewrites some fields; the rest are kept for Lua.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/lua/class_info.h"

namespace ashen::bundle {
class DataAsset;
}

namespace ashen {

class CameraSetting : public std::enable_shared_from_this<CameraSetting> {
 public:
  float dragDeltaLimit = 1;
  glm::vec3 xDirection{0.0f};
  glm::vec3 yDirection{0.0f};
  std::vector<float> boxRange = std::vector<float>(4, 0.0f);
  float InnerZoomSpeed = 1;
  std::vector<float> farClicp = {1000.0f, 1000.0f};
  glm::vec4 InnerDragSpeed{0.0f};
  glm::vec4 outerDragSpeed{0.0f};
  glm::vec2 innerZoomRangeValue{5.0f, 20.0f};
  glm::vec2 outerZoomRangeValue{0.0f};
  std::vector<glm::vec3> CameraCastGround = std::vector<glm::vec3>(5, glm::vec3(0.0f));
  glm::vec2 CameraFOV{10.0f, 40.0f};
  glm::vec2 InnerRect{0.0f};
  glm::vec3 InnerBoxOrigin{0.0f};
  glm::vec3 MoveToFocus{0.0f};
  float outerMoveDelayDuration = 0;
  float outerMoveDuration = 0;
  float outerMoveDistance = 0;
  float outerMoveDoudleDis = 0;
  float outInnexBoxTweenTime = 0;
  float autoScrollVelocityMax = 0;
  float autoVelocityLimit = 0;
  float autoScrollDamp = 0;
  // Keys of the damping curve as (time, value), for Lua.
  std::vector<glm::vec2> autoScrollDampCurve;
  glm::vec3 vbl{0.0f, 0.0f, 0.0f};
  glm::vec3 vtl{0.0f, 1.0f, 0.0f};
  glm::vec3 vbr{1.0f, 0.0f, 0.0f};
  glm::vec3 vtr{1.0f, 1.0f, 0.0f};
  glm::vec3 vmd{0.5f, 0.5f, 0.0f};
  float ydelta = 1;
  float xdelta = 1;

  // The asset's fields from its document: members by field name, numbers and arrays of numbers
  // (vectors as arrays); a member left out keeps its default. Throws nlohmann::json's errors on a
  // member of the wrong kind.
  static std::shared_ptr<CameraSetting> FromJson(const nlohmann::json& document);
  nlohmann::json ToJson() const;
  // The record of a data asset of kind "CameraSetting"; null for an asset of another kind.
  static std::shared_ptr<CameraSetting> FromAsset(const bundle::DataAsset& asset);
};

// The Lua surface of the record (camera_setting_lua.cpp).
const lua::ClassInfo& LuaClassOf(const CameraSetting*);

}  // namespace ashen
