#include "platform/bundle/object_type.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace ashen::bundle {
namespace {

constexpr std::pair<ObjectType, std::string_view> kTypeNames[] = {
    {ObjectType::TextAsset, "TextAsset"},
    {ObjectType::Texture, "Texture"},
    {ObjectType::Sprite, "Sprite"},
    {ObjectType::SpriteAtlas, "SpriteAtlas"},
    {ObjectType::SceneObjectTemplate, "SceneObjectTemplate"},
    {ObjectType::Font, "Font"},
    {ObjectType::Material, "Material"},
    {ObjectType::AudioClip, "AudioClip"},
    {ObjectType::SkeletonData, "SkeletonData"},
    {ObjectType::ShaderVariantCollection, "ShaderVariantCollection"},
    {ObjectType::Manifest, "Manifest"},
    {ObjectType::Shader, "Shader"},
    {ObjectType::DataAsset, "DataAsset"},
    {ObjectType::TimelineAsset, "TimelineAsset"},
};

}  // namespace

bool IsKnownObjectType(std::uint16_t value) {
  return std::any_of(std::begin(kTypeNames), std::end(kTypeNames),
                     [value](const auto& entry) { return static_cast<std::uint16_t>(entry.first) == value; });
}

std::string_view ObjectTypeName(ObjectType type) {
  for (const auto& [known, name] : kTypeNames) {
    if (known == type) return name;
  }
  return "Unknown";
}

}  // namespace ashen::bundle
