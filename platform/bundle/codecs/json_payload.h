// Helpers for the object types whose payload is a UTF-8 JSON document. Every helper throws
// BundleDataError when the document lacks a member or has one of the wrong kind.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace ashen::bundle {

nlohmann::json ParseJsonPayload(std::span<const std::uint8_t> payload);
std::vector<std::uint8_t> JsonPayload(const nlohmann::json& document);

// A member that must be present, of the given kind.
const nlohmann::json& RequiredMember(const nlohmann::json& object, const char* key);
std::string StringMember(const nlohmann::json& object, const char* key);
std::vector<std::string> StringListMember(const nlohmann::json& object, const char* key);
float FloatOf(const nlohmann::json& value);

// Fixed-length arrays of numbers; an absent member gives the fallback.
glm::vec2 Vec2Member(const nlohmann::json& object, const char* key, glm::vec2 fallback);
glm::vec3 Vec3Member(const nlohmann::json& object, const char* key, glm::vec3 fallback);
glm::vec4 Vec4Member(const nlohmann::json& object, const char* key, glm::vec4 fallback);
glm::vec4 Vec4Of(const nlohmann::json& value);

nlohmann::json JsonArray(glm::vec2 value);
nlohmann::json JsonArray(glm::vec3 value);
nlohmann::json JsonArray(glm::vec4 value);

}  // namespace ashen::bundle
