#include "path/custom_path_data.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "base/log.h"
#include "path/custom_path_utilities.h"

namespace ashen {

std::vector<glm::vec3> CustomPathData::GetPathPointPosList() const {
  std::vector<glm::vec3> positions;
  positions.reserve(PathPointDataList.size());
  for (const auto& point : PathPointDataList) positions.push_back(point.Position);
  return positions;
}

float CustomPathData::GetTotalPathDistance() const {
  float total = 0.0f;
  for (std::size_t i = 1; i < PathPointDataList.size(); ++i) {
    total += glm::distance(PathPointDataList[i - 1].Position, PathPointDataList[i].Position);
  }
  return total;
}

std::string CustomPathData::GetPathPointNameByIndex(int index) { return Format("P({0})", index); }

CustomPathPointData CustomPathData::ConstructNewPathPointData(int index) const {
  CustomPathPointData point;
  point.PathPointType = CustomPathUtilities::GetDefaultPathPointTypeByPathType(PathType);
  if (PathPointDataList.empty()) {
    point.Position = PathPointStartPos;
  } else {
    const int last = static_cast<int>(PathPointDataList.size()) - 1;
    point.Position = PathPointDataList[static_cast<std::size_t>(std::clamp(index, 0, last))].Position;
  }
  return point;
}

bool CustomPathData::AddPathPointByIndex(int index) {
  const int count = static_cast<int>(PathPointDataList.size());
  if (index < 0 || index > count) {
    Log::Error("指定索引:{0}不是有效索引范围:{1}-{2}，添加路点失败！", index, 0, count);
    return false;
  }
  PathPointDataList.insert(PathPointDataList.begin() + index, ConstructNewPathPointData(index));
  return true;
}

bool CustomPathData::RemovePathPointByIndex(int index) {
  const int count = static_cast<int>(PathPointDataList.size());
  if (index < 0 || index >= count) {
    Log::Error("指定索引:{0}不是有效索引范围:{1}-{2}，移除路点数据失败！", index, 0, count - 1);
    return false;
  }
  PathPointDataList.erase(PathPointDataList.begin() + index);
  return true;
}

}  // namespace ashen
