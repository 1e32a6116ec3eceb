#include "platform/bundle/object_decoder.h"

#include "platform/bundle/byte_reader.h"
#include "platform/bundle/codecs/audio_clip_codec.h"
#include "platform/bundle/codecs/bundle_manifest_codec.h"
#include "platform/bundle/codecs/data_asset_codec.h"
#include "platform/bundle/codecs/material_codec.h"
#include "platform/bundle/codecs/scene_object_template_codec.h"
#include "platform/bundle/codecs/shader_codec.h"
#include "platform/bundle/codecs/shader_variant_collection_codec.h"
#include "platform/bundle/codecs/skeleton_data_codec.h"
#include "platform/bundle/codecs/sprite_atlas_codec.h"
#include "platform/bundle/codecs/sprite_codec.h"
#include "platform/bundle/codecs/texture_codec.h"
#include "platform/bundle/codecs/timeline_asset_codec.h"
#include "platform/bundle/text_asset.h"
#include "platform/render/font.h"

namespace ashen::bundle {
namespace {

using Payload = std::vector<std::uint8_t>;
using Decoder = std::shared_ptr<BundleObject> (*)(std::string, Payload, Bundle&);

// The types stored as file bytes need no codec: they take the payload as it is, without a copy.
template <typename T>
std::shared_ptr<BundleObject> KeepBytes(std::string name, Payload payload, Bundle&) {
  return std::make_shared<T>(std::move(name), std::move(payload));
}

template <typename Codec>
std::shared_ptr<BundleObject> Parse(std::string name, Payload payload, Bundle&) {
  return Codec::Decode(std::move(name), payload);
}

template <typename Codec>
std::shared_ptr<BundleObject> ParseWithBundle(std::string name, Payload payload, Bundle& bundle) {
  return Codec::Decode(std::move(name), payload, bundle);
}

constexpr std::pair<ObjectType, Decoder> kDecoders[] = {
    {ObjectType::TextAsset, &KeepBytes<TextAsset>},
    {ObjectType::Font, &KeepBytes<render::Font>},
    {ObjectType::Texture, &Parse<TextureCodec>},
    {ObjectType::Sprite, &ParseWithBundle<SpriteCodec>},
    {ObjectType::SpriteAtlas, &ParseWithBundle<SpriteAtlasCodec>},
    {ObjectType::SceneObjectTemplate, &Parse<SceneObjectTemplateCodec>},
    {ObjectType::Material, &ParseWithBundle<MaterialCodec>},
    {ObjectType::AudioClip, &Parse<AudioClipCodec>},
    {ObjectType::SkeletonData, &Parse<SkeletonDataCodec>},
    {ObjectType::ShaderVariantCollection, &Parse<ShaderVariantCollectionCodec>},
    {ObjectType::Manifest, &Parse<BundleManifestCodec>},
    {ObjectType::Shader, &Parse<ShaderCodec>},
    {ObjectType::DataAsset, &Parse<DataAssetCodec>},
    {ObjectType::TimelineAsset, &Parse<TimelineAssetCodec>},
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
