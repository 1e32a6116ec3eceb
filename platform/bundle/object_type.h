// The kinds of object a bundle carries. The numbers are stored in bundle files: never reuse one.
#pragma once

#include <cstdint>
#include <string_view>

namespace ashen::bundle {

enum class ObjectType : std::uint16_t {
  TextAsset = 1,
  Texture = 2,
  Sprite = 3,
  SpriteAtlas = 4,
  SceneObjectTemplate = 5,
  Font = 6,
  Material = 7,
  AudioClip = 8,
  SkeletonData = 9,
  ShaderVariantCollection = 10,
  Manifest = 11,
  Shader = 12,
  DataAsset = 13,
  TimelineAsset = 14,
};

// False for numbers no packer of this format writes (the reader refuses such entries).
bool IsKnownObjectType(std::uint16_t value);

// The type's name for log lines, "Texture" and so on.
std::string_view ObjectTypeName(ObjectType type);

}  // namespace ashen::bundle
