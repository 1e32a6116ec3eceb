#include "platform/bundle/codecs/json_payload.h"

#include <cmath>
#include <limits>

#include "platform/bundle/byte_reader.h"

namespace ashen::bundle {
namespace {

template <glm::length_t N>
glm::vec<N, float> VecOf(const nlohmann::json& value) {
  if (!value.is_array() || value.size() != static_cast<std::size_t>(N)) {
    throw BundleDataError("expected an array of " + std::to_string(N) + " numbers");
  }
  glm::vec<N, float> result{};
  for (glm::length_t i = 0; i < N; ++i) result[i] = FloatOf(value[static_cast<std::size_t>(i)]);
  return result;
}

template <glm::length_t N>
glm::vec<N, float> VecMember(const nlohmann::json& object, const char* key, glm::vec<N, float> fallback) {
  const auto found = object.find(key);
  return found == object.end() ? fallback : VecOf<N>(*found);
}

template <glm::length_t N>
nlohmann::json ArrayOf(glm::vec<N, float> value) {
  auto array = nlohmann::json::array();
  for (glm::length_t i = 0; i < N; ++i) array.push_back(value[i]);
  return array;
}

}  // namespace

nlohmann::json ParseJsonPayload(std::span<const std::uint8_t> payload) {
  auto document = nlohmann::json::parse(payload.begin(), payload.end(), nullptr, false);
  if (document.is_discarded()) throw BundleDataError("payload is not valid JSON");
  if (!document.is_object()) throw BundleDataError("payload is not a JSON object");
  return document;
}

std::vector<std::uint8_t> JsonPayload(const nlohmann::json& document) {
  const std::string text = document.dump();
  return {text.begin(), text.end()};
}

const nlohmann::json& RequiredMember(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) throw BundleDataError(std::string("member \"") + key + "\" is missing");
  return *found;
}

std::string StringMember(const nlohmann::json& object, const char* key) {
  const auto& value = RequiredMember(object, key);
  if (!value.is_string()) throw BundleDataError(std::string("member \"") + key + "\" is not a string");
  return value.get<std::string>();
}

std::vector<std::string> StringListMember(const nlohmann::json& object, const char* key) {
  const auto& value = RequiredMember(object, key);
  if (!value.is_array()) throw BundleDataError(std::string("member \"") + key + "\" is not an array");
  std::vector<std::string> strings;
  strings.reserve(value.size());
  for (const auto& item : value) {
    if (!item.is_string()) throw BundleDataError(std::string("member \"") + key + "\" holds a non-string");
    strings.push_back(item.get<std::string>());
  }
  return strings;
}

float FloatOf(const nlohmann::json& value) {
  if (!value.is_number()) throw BundleDataError("expected a number");
  const auto number = value.get<double>();
  if (!(std::fabs(number) <= static_cast<double>(std::numeric_limits<float>::max()))) throw BundleDataError("number out of range");
  return static_cast<float>(number);
}

glm::vec2 Vec2Member(const nlohmann::json& object, const char* key, glm::vec2 fallback) {
  return VecMember<2>(object, key, fallback);
}
glm::vec3 Vec3Member(const nlohmann::json& object, const char* key, glm::vec3 fallback) {
  return VecMember<3>(object, key, fallback);
}
glm::vec4 Vec4Member(const nlohmann::json& object, const char* key, glm::vec4 fallback) {
  return VecMember<4>(object, key, fallback);
}
glm::vec4 Vec4Of(const nlohmann::json& value) { return VecOf<4>(value); }

nlohmann::json JsonArray(glm::vec2 value) { return ArrayOf<2>(value); }
nlohmann::json JsonArray(glm::vec3 value) { return ArrayOf<3>(value); }
nlohmann::json JsonArray(glm::vec4 value) { return ArrayOf<4>(value); }

}  // namespace ashen::bundle
