// The rig's tuning record as a JSON document, field by field under the fields' own names.
#include "camera/camera_setting.h"

#include <nlohmann/json.hpp>

#include "platform/bundle/data_asset.h"

namespace ashen {
namespace {

// Calls visit(name, field) for every field, in the record's order.
template <typename Setting, typename Visit>
void VisitFields(Setting& s, Visit visit) {
  // Reading and writing both go through this one list, so a field left out here would be neither
  // loaded nor saved. The strings are the document's keys: correcting a spelling such as farClicp
  // would make existing documents miss the field and fall back to its default.
  visit("dragDeltaLimit", s.dragDeltaLimit);
  visit("xDirection", s.xDirection);
  visit("yDirection", s.yDirection);
  visit("boxRange", s.boxRange);
  visit("InnerZoomSpeed", s.InnerZoomSpeed);
  visit("farClicp", s.farClicp);
  visit("InnerDragSpeed", s.InnerDragSpeed);
  visit("outerDragSpeed", s.outerDragSpeed);
  visit("innerZoomRangeValue", s.innerZoomRangeValue);
  visit("outerZoomRangeValue", s.outerZoomRangeValue);
  visit("CameraCastGround", s.CameraCastGround);
  visit("CameraFOV", s.CameraFOV);
  visit("InnerRect", s.InnerRect);
  visit("InnerBoxOrigin", s.InnerBoxOrigin);
  visit("MoveToFocus", s.MoveToFocus);
  visit("outerMoveDelayDuration", s.outerMoveDelayDuration);
  visit("outerMoveDuration", s.outerMoveDuration);
  visit("outerMoveDistance", s.outerMoveDistance);
  visit("outerMoveDoudleDis", s.outerMoveDoudleDis);
  visit("outInnexBoxTweenTime", s.outInnexBoxTweenTime);
  visit("autoScrollVelocityMax", s.autoScrollVelocityMax);
  visit("autoVelocityLimit", s.autoVelocityLimit);
  visit("autoScrollDamp", s.autoScrollDamp);
  visit("autoScrollDampCurve", s.autoScrollDampCurve);
  visit("vbl", s.vbl);
  visit("vtl", s.vtl);
  visit("vbr", s.vbr);
  visit("vtr", s.vtr);
  visit("vmd", s.vmd);
  visit("ydelta", s.ydelta);
  visit("xdelta", s.xdelta);
}

void Read(const nlohmann::json& value, float& into) { into = value.get<float>(); }

template <int N>
void Read(const nlohmann::json& value, glm::vec<N, float>& into) {
  // Goes through a temporary list so that the count is known before the field is touched: three
  // numbers for a vec2 throw and leave the vector as it was.
  const auto numbers = value.get<std::vector<float>>();
  if (numbers.size() != N) throw nlohmann::json::type_error::create(302, "wrong number of vector components", &value);
  for (int i = 0; i < N; ++i) into[i] = numbers[static_cast<std::size_t>(i)];
}

// The overloads for single elements must stay above this one, since the call below finds them by
// ordinary lookup from here.
template <typename T>
void Read(const nlohmann::json& value, std::vector<T>& into) {
  // Without this check a null, whose size is 0, would quietly empty the list.
  if (!value.is_array()) throw nlohmann::json::type_error::create(302, "not an array", &value);
  // The list takes the document's length, not the default's: two numbers for boxRange leave two
  // entries, not four.
  into.assign(value.size(), T{});
  for (std::size_t i = 0; i < value.size(); ++i) Read(value[i], into[i]);
}

nlohmann::json Write(float value) { return value; }

template <int N>
nlohmann::json Write(const glm::vec<N, float>& value) {
  auto numbers = nlohmann::json::array();
  for (int i = 0; i < N; ++i) numbers.push_back(value[i]);
  return numbers;
}

// Like its reading twin, it needs the element overloads declared above it.
template <typename T>
nlohmann::json Write(const std::vector<T>& values) {
  auto array = nlohmann::json::array();
  for (const T& value : values) array.push_back(Write(value));
  return array;
}

}  // namespace

std::shared_ptr<CameraSetting> CameraSetting::FromJson(const nlohmann::json& document) {
  auto setting = std::make_shared<CameraSetting>();
  VisitFields(*setting, [&document](const char* name, auto& field) {
    // Goes by the record's fields, so keys the record does not know are ignored. If a Read throws,
    // the half-filled record is dropped with its pointer and no caller sees it.
    if (const auto found = document.find(name); found != document.end()) Read(*found, field);
  });
  return setting;
}

std::shared_ptr<CameraSetting> CameraSetting::FromAsset(const bundle::DataAsset& asset) {
  if (asset.kind() != "CameraSetting") return nullptr;
  return FromJson(asset.fields());
}

nlohmann::json CameraSetting::ToJson() const {
  auto document = nlohmann::json::object();
  // Writes every field, those still at their defaults too.
  VisitFields(*this, [&document](const char* name, const auto& field) { document[name] = Write(field); });
  return document;
}

}  // namespace ashen
