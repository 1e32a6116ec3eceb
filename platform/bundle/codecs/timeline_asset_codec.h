// The payload of a TimelineAsset object, little-endian:
//
//   f64 duration, u8 wrap mode,
//   u16 track count, per track: text name, u8 kind, u32 clip count, per clip:
//     text name, text kind, f64 start, f64 duration, u8 field count, per field:
//       text key, u8 value kind (0 number: f64, 1 text, 2 vector: 3 x f64),
//   u16 output count, per output: text stream name, u32 source track (as a signed number).
//
// A text is a u16 length and that many UTF-8 bytes. Every count and length is checked against
// its limit before anything is read, and the result is Validated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/timeline/timeline_asset.h"

namespace ashen::bundle {

struct TimelineAssetCodec {
  // Far beyond any authored cut-scene or tutorial; they bound what a damaged payload can ask for.
  static constexpr std::size_t kMaxTracks = 256;
  static constexpr std::size_t kMaxClipsPerTrack = 4096;
  static constexpr std::size_t kMaxFieldsPerClip = 32;
  static constexpr std::size_t kMaxOutputs = 256;
  static constexpr std::size_t kMaxTextLength = 1024;

  static std::vector<std::uint8_t> Encode(const timeline::TimelineDefinition& definition);
  static std::shared_ptr<timeline::TimelineAsset> Decode(std::string name, std::span<const std::uint8_t> payload);
};

}  // namespace ashen::bundle
