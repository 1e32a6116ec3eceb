// What the packer makes of one file of the source tree: the asset path game code names it by,
// and the bundle object it becomes. The kind follows from the file name:
//
//   .prefab.json  scene-object template   payload as written ({"root": node})
//   .mat.json     material                payload as written
//   .asset.json   data asset              payload as written ({"kind": class, "fields": {...}})
//   .spriteatlas.json  sprite atlas       payload as written; textures in the same bundle
//   .sprite.json  sprite                  payload as written; its texture in the same bundle
//   .skel.json    skeleton data           payload as written
//   .timeline.json  timeline              the readable form (timeline_source.h) written as
//                                         the bundle's binary timeline
//   .shadervariants.json  shader variant collection
//   .png .jpg .jpeg  texture, the image file as it is
//   .ppm          texture from a plain-text (P3) picture, stored as raw RGBA32
//   .txt .bytes .json .lua  text asset, the bytes as they are
//   .wav          audio clip
//   .ttf .otf     font
//
// The JSON kinds are named without their ".json": "Knight.prefab.json" is the asset
// "Knight.prefab", as game code asks for it. Any other file is not an asset.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bundle/object_type.h"

namespace ashen::packer {

struct SourceAsset {
  std::filesystem::path file;
  // Below the bundle source root, '/' separated.
  std::string assetPath;
  bundle::ObjectType type;
  // Whether the payload is a JSON document whose strings may name other assets.
  bool isJson = false;
};

// The asset a file of the source tree is, or none when it is not one. `relativePath` is below
// the bundle source root, '/' separated.
std::optional<SourceAsset> ClassifySourceFile(const std::filesystem::path& file, std::string_view relativePath);

// The bundle payload of the asset's file; throws std::runtime_error naming the file when the
// file cannot be read or is not what its kind requires.
std::vector<std::uint8_t> EncodePayload(const SourceAsset& asset);

// A plain-text P3 picture as RGBA32 pixels (alpha 255) with its size; throws
// std::runtime_error when the text is not one.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};
Picture ParsePlainPixmap(std::string_view text);

}  // namespace ashen::packer
