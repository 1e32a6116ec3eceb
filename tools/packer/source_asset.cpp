#include "tools/packer/source_asset.h"

#include <array>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/bundle/codecs/audio_clip_codec.h"
#include "platform/bundle/codecs/data_asset_codec.h"
#include "platform/bundle/codecs/material_codec.h"
#include "platform/bundle/codecs/scene_object_template_codec.h"
#include "platform/bundle/codecs/shader_variant_collection_codec.h"
#include "platform/bundle/codecs/shader_codec.h"
#include "platform/bundle/codecs/skeleton_data_codec.h"
#include "platform/bundle/codecs/texture_codec.h"
#include "platform/bundle/codecs/timeline_asset_codec.h"
#include "platform/timeline/timeline_source.h"

namespace ashen::packer {
namespace {

using bundle::ObjectType;

struct KindRule {
  std::string_view suffix;
  ObjectType type;
  // The source file is JSON, and the asset is named without its ".json".
  bool isJson;
  // The payload is made from the source, so it is no JSON that could name other assets.
  bool converted = false;
};

// Longer suffixes first, so ".prefab.json" is not taken for a plain ".json" text.
constexpr std::array<KindRule, 20> kKinds{{
    {".prefab.json", ObjectType::SceneObjectTemplate, true},
    {".mat.json", ObjectType::Material, true},
    {".asset.json", ObjectType::DataAsset, true},
    {".spriteatlas.json", ObjectType::SpriteAtlas, true},
    {".sprite.json", ObjectType::Sprite, true},
    {".skel.json", ObjectType::SkeletonData, true},
    {".timeline.json", ObjectType::TimelineAsset, true, true},
    {".shadervariants.json", ObjectType::ShaderVariantCollection, true},
    {".png", ObjectType::Texture, false},
    {".jpg", ObjectType::Texture, false},
    {".jpeg", ObjectType::Texture, false},
    {".ppm", ObjectType::Texture, false},
    {".txt", ObjectType::TextAsset, false},
    {".bytes", ObjectType::TextAsset, false},
    {".json", ObjectType::TextAsset, false},
    {".lua", ObjectType::TextAsset, false},
    {".wav", ObjectType::AudioClip, false},
    {".shader", ObjectType::Shader, false},
    {".ttf", ObjectType::Font, false},
    {".otf", ObjectType::Font, false},
}};

constexpr std::string_view kJsonSuffix = ".json";

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string_view textOf(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Decodes the payload the way the client will, so a broken source fails the build, not the game.
void checkDecodes(const SourceAsset& asset, const std::vector<std::uint8_t>& payload) {
  const std::string name = asset.assetPath;
  switch (asset.type) {
    case ObjectType::SceneObjectTemplate: bundle::SceneObjectTemplateCodec::Decode(name, payload); break;
    case ObjectType::Material: bundle::MaterialCodec::Decode(name, payload); break;
    case ObjectType::SkeletonData: bundle::SkeletonDataCodec::Decode(name, payload); break;
    case ObjectType::ShaderVariantCollection: bundle::ShaderVariantCollectionCodec::Decode(name, payload); break;
    case ObjectType::AudioClip: bundle::AudioClipCodec::Decode(name, payload); break;
    case ObjectType::Shader: bundle::ShaderCodec::Decode(name, payload); break;
    case ObjectType::DataAsset: bundle::DataAssetCodec::Decode(name, payload); break;
    case ObjectType::TimelineAsset: bundle::TimelineAssetCodec::Decode(name, payload); break;
    default:
      if (asset.isJson && !nlohmann::json::accept(textOf(payload))) throw std::runtime_error("not JSON");
      break;
  }
}

}  // namespace

std::optional<SourceAsset> ClassifySourceFile(const std::filesystem::path& file, std::string_view relativePath) {
  const std::string lower = lowerCase(relativePath);
  for (const auto& kind : kKinds) {
    if (!lower.ends_with(kind.suffix)) continue;
    std::string assetPath(relativePath);
    if (kind.isJson) assetPath.resize(assetPath.size() - kJsonSuffix.size());
    return SourceAsset{file, std::move(assetPath), kind.type, kind.isJson && !kind.converted};
  }
  return std::nullopt;
}

std::vector<std::uint8_t> EncodePayload(const SourceAsset& asset) {
  auto bytes = readFile(asset.file);
  const std::string lower = lowerCase(asset.file.filename().string());
  std::vector<std::uint8_t> payload;
  try {
    if (asset.type == ObjectType::TimelineAsset) {
      payload = bundle::TimelineAssetCodec::Encode(timeline::ParseTimelineSource(textOf(bytes)));
    } else if (asset.type != ObjectType::Texture) {
      payload = std::move(bytes);
    } else if (lower.ends_with(".ppm")) {
      const Picture picture = ParsePlainPixmap(textOf(bytes));
      payload =
          bundle::TextureCodec::EncodeRaw(picture.width, picture.height, render::TextureFormat::RGBA32, picture.rgba);
    } else {
      payload = bundle::TextureCodec::EncodeImageFile(bytes);
    }
    checkDecodes(asset, payload);
  } catch (const std::exception& error) {
    throw std::runtime_error(asset.file.string() + ": " + error.what());
  }
  return payload;
}

Picture ParsePlainPixmap(std::string_view text) {
  // Comments run from '#' to the end of the line.
  std::string cleaned;
  bool inComment = false;
  for (const char c : text) {
    if (c == '#') inComment = true;
    if (c == '\n') inComment = false;
    cleaned += inComment ? ' ' : c;
  }
  std::istringstream in(cleaned);
  std::string magic;
  long width = 0;
  long height = 0;
  long maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  constexpr long kMaxSide = 4096;
  if (!in || magic != "P3" || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || maxValue <= 0 ||
      maxValue > 255) {
    throw std::runtime_error("not a plain P3 picture of at most 4096x4096 with values up to 255");
  }
  Picture picture{static_cast<int>(width), static_cast<int>(height), {}};
  const auto pixels = static_cast<std::size_t>(width * height);
  picture.rgba.reserve(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    for (int channel = 0; channel < 3; ++channel) {
      long value = -1;
      in >> value;
      if (!in || value < 0 || value > maxValue) throw std::runtime_error("the picture has too few or bad values");
      picture.rgba.push_back(static_cast<std::uint8_t>(value * 255 / maxValue));
    }
    picture.rgba.push_back(255);
  }
  return picture;
}

}  // namespace ashen::packer
