#include "platform/bundle/object_decoder.h"

#include "platform/bundle/audio_clip.h"
#include "platform/bundle/bundle_manifest.h"
#include "platform/bundle/byte_reader.h"
#include "platform/bundle/font.h"
#include "platform/bundle/material.h"
#include "platform/bundle/scene_object_template.h"
#include "platform/bundle/shader_variant_collection.h"
#include "platform/bundle/skeleton_data.h"
#include "platform/bundle/sprite.h"
#include "platform/bundle/sprite_atlas.h"
#include "platform/bundle/text_asset.h"
#include "platform/bundle/texture.h"

namespace ashen::bundle {
namespace {

using Payload = std::vector<std::uint8_t>;
using Decoder = std::shared_ptr<BundleObject> (*)(std::string, Payload, Bundle&);

// The types stored as file bytes take the payload as it is, without a copy.
template <typename T>
std::shared_ptr<BundleObject> KeepBytes(std::string name, Payload payload, Bundle&) {
  return std::make_shared<T>(std::move(name), std::move(payload));
}

template <typename T>
std::shared_ptr<BundleObject> Parse(std::string name, Payload payload, Bundle&) {
  return T::Decode(std::move(name), payload);
}

template <typename T>
std::shared_ptr<BundleObject> ParseWithBundle(std::string name, Payload payload, Bundle& bundle) {
  return T::Decode(std::move(name), payload, bundle);
}

constexpr std::pair<ObjectType, Decoder> kDecoders[] = {
    {ObjectType::TextAsset, &KeepBytes<TextAsset>},
    {ObjectType::Font, &KeepBytes<Font>},
    {ObjectType::Texture, &Parse<Texture>},
    {ObjectType::Sprite, &ParseWithBundle<Sprite>},
    {ObjectType::SpriteAtlas, &ParseWithBundle<SpriteAtlas>},
    {ObjectType::SceneObjectTemplate, &Parse<SceneObjectTemplate>},
    {ObjectType::Material, &Parse<Material>},
    {ObjectType::AudioClip, &Parse<AudioClip>},
    {ObjectType::SkeletonData, &Parse<SkeletonData>},
    {ObjectType::ShaderVariantCollection, &Parse<ShaderVariantCollection>},
    {ObjectType::Manifest, &Parse<BundleManifest>},
};

}  // namespace

std::shared_ptr<BundleObject> DecodeObject(ObjectType type, std::string name, std::vector<std::uint8_t> payload,
                                           Bundle& bundle) {
  for (const auto& [known, decode] : kDecoders) {
    if (known == type) return decode(std::move(name), std::move(payload), bundle);
  }
  throw BundleDataError("no decoder for " + std::string(ObjectTypeName(type)));
}

}  // namespace ashen::bundle
