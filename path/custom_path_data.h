// CustomPathData: a hand-made path as a scene keeps it, the record an author edits point by
// point. CustomPathPointData is one of its points.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "path/path_enums.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/lua/class_info.h"

namespace ashen::bundle {
class DataAsset;
}

namespace ashen {

struct CustomPathPointData {
  glm::vec3 Position{0.0f};
  CustomPathPointType PathPointType = CustomPathPointType::CarRacingNormal;
};

class CustomPathData : public engine::Component {
 public:
  static constexpr std::string_view PathPointParentNodeName = "PathParent";

  bool DrawSwitch = true;
  CustomPathType PathType = CustomPathType::CarRacing;
  ashen::PathwayType WayType = ashen::PathwayType::Bezier;
  bool IsLoop = false;
  bool UpdateForward = false;
  float Duration = 5.0f;
  glm::vec3 PathPointStartPos{0.0f};
  float MoveGap = 0.0f;
  int SegmentNum = 15;
  float DrawSphereSize = 0.25f;
  glm::vec4 SphereColor{0.0f, 1.0f, 0.0f, 1.0f};
  glm::vec4 PathLineColor{1.0f, 1.0f, 0.0f, 1.0f};
  glm::vec4 PathPointSphereColor{0.0f, 0.0f, 1.0f, 1.0f};
  std::vector<CustomPathPointData> PathPointDataList;
  std::weak_ptr<engine::GameObject> PathPointParentNode;

  std::vector<glm::vec3> GetPathPointPosList() const;
  // The sum of the straight distances between consecutive points.
  float GetTotalPathDistance() const;
  static std::string GetPathPointNameByIndex(int index);
  // A point placed at the point nearest to index (or at PathPointStartPos when there is none),
  // of the default type of PathType.
  CustomPathPointData ConstructNewPathPointData(int index) const;
  // Inserts a new point before index; index may be the count, to append.
  bool AddPathPointByIndex(int index);
  bool RemovePathPointByIndex(int index);

  // Takes the fields of an authored path packed as a data asset of kind "CustomPathData":
  // members by field name (enumerations as their numbers, vectors and colours as arrays, the
  // points as {Position, PathPointType} objects); a member left out keeps its value. False, with
  // nothing changed, for an asset of another kind or a member of the wrong shape.
  bool ReadAsset(const bundle::DataAsset& asset);
};

// The Lua surfaces (custom_path_data_lua.cpp).
const lua::ClassInfo& LuaClassOf(const CustomPathPointData*);
const lua::ClassInfo& LuaClassOf(const CustomPathData*);

}  // namespace ashen
