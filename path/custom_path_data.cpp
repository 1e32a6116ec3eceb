/*
 * Edits the points of a hand-made path and loads the whole record from a JSON data asset. The Read
 * overloads convert one JSON value each and throw a nlohmann exception on a mismatch, while
 * ReadMember looks a field up by name and picks the overload by its type. ReadAsset walks one list
 * of fields twice, first into scratch copies and then into the object, with the exceptions caught
 * around the first pass.
 */
#include "path/custom_path_data.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "base/log.h"
#include "platform/bundle/data_asset.h"
#include "path/custom_path_utilities.h"

namespace ashen {
namespace {

// get converts between kinds of number, so 2.7 read into an int becomes 2; a string throws.
template <typename T>
  requires std::is_arithmetic_v<T>
void Read(const nlohmann::json& value, T& into) {
  into = value.get<T>();
}

template <typename E>
  requires std::is_enum_v<E>
void Read(const nlohmann::json& value, E& into) {
  into = static_cast<E>(value.get<std::underlying_type_t<E>>());
}

// N is an int to match glm's own length type, without which it could not be deduced. The count
// must match exactly, so a colour of three numbers is refused rather than left with its old alpha.
template <int N>
void Read(const nlohmann::json& value, glm::vec<N, float>& into) {
  const auto numbers = value.get<std::vector<float>>();
  if (numbers.size() != N) throw nlohmann::json::type_error::create(302, "wrong number of vector components", &value);
  for (int i = 0; i < N; ++i) into[i] = numbers[static_cast<std::size_t>(i)];
}

// Declared ahead of ReadMember because ordinary lookup from a template sees only the overloads
// that stand above it.
void Read(const nlohmann::json& value, CustomPathPointData& into);
void Read(const nlohmann::json& value, std::vector<CustomPathPointData>& into);

template <typename T>
void ReadMember(const nlohmann::json& document, const char* name, T& into) {
  if (const auto found = document.find(name); found != document.end()) Read(*found, into);
}

void Read(const nlohmann::json& value, CustomPathPointData& into) {
  ReadMember(value, "Position", into.Position);
  ReadMember(value, "PathPointType", into.PathPointType);
}

void Read(const nlohmann::json& value, std::vector<CustomPathPointData>& into) {
  // A JSON null has size 0 and would otherwise empty the list without an error.
  if (!value.is_array()) throw nlohmann::json::type_error::create(302, "not an array", &value);
  // Starting from default points means a member left out of an entry takes its default, not the
  // value of the point that held this index before.
  into.assign(value.size(), CustomPathPointData{});
  for (std::size_t i = 0; i < value.size(); ++i) Read(value[i], into[i]);
}

}  // namespace

std::vector<glm::vec3> CustomPathData::GetPathPointPosList() const {
  std::vector<glm::vec3> positions;
  positions.reserve(PathPointDataList.size());
  for (const auto& point : PathPointDataList) positions.push_back(point.Position);
  return positions;
}

// Fewer than two points give 0. The stretch from the last point back to the first is not counted,
// whatever IsLoop says.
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
    // Appending to 3 points asks for index 3, which is clamped to 2, so the new point starts on
    // top of the last one.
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

// Unlike adding, the count itself is not a valid index here, so an empty path refuses each index.
bool CustomPathData::RemovePathPointByIndex(int index) {
  const int count = static_cast<int>(PathPointDataList.size());
  if (index < 0 || index >= count) {
    Log::Error("指定索引:{0}不是有效索引范围:{1}-{2}，移除路点数据失败！", index, 0, count - 1);
    return false;
  }
  PathPointDataList.erase(PathPointDataList.begin() + index);
  return true;
}

bool CustomPathData::ReadAsset(const bundle::DataAsset& asset) {
  if (asset.kind() != "CustomPathData" || !asset.fields().is_object()) return false;
  const nlohmann::json& document = asset.fields();
  // Both passes share this one list, so a field added here is checked as well as assigned.
  const auto visitFields = [this](auto visit) {
    visit("DrawSwitch", DrawSwitch);
    visit("PathType", PathType);
    visit("WayType", WayType);
    visit("IsLoop", IsLoop);
    visit("UpdateForward", UpdateForward);
    visit("Duration", Duration);
    visit("PathPointStartPos", PathPointStartPos);
    visit("MoveGap", MoveGap);
    visit("SegmentNum", SegmentNum);
    visit("DrawSphereSize", DrawSphereSize);
    visit("SphereColor", SphereColor);
    visit("PathLineColor", PathLineColor);
    visit("PathPointSphereColor", PathPointSphereColor);
    visit("PathPointDataList", PathPointDataList);
  };
  try {
    // Every member is read once into a scratch copy first, so a bad one leaves the path as it was.
    visitFields([&document](const char* name, const auto& field) {
      auto scratch = field;
      ReadMember(document, name, scratch);
    });
  } catch (const nlohmann::json::exception& e) {
    Log::Error(Format("CustomPathData: the asset {0} has a member of the wrong shape: {1}", asset.name(), e.what()));
    return false;
  }
  // This repeats reads that have just succeeded on the same document, which is why it can stand
  // outside the try block.
  visitFields([&document](const char* name, auto& field) { ReadMember(document, name, field); });
  return true;
}

}  // namespace ashen
