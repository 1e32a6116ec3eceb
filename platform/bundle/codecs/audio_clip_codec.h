// The payload of an AudioClip object.
//
// Payload: the bytes of a RIFF WAVE file with a "fmt " chunk (PCM of 8, 16, 24 or 32 bits, or
// 32-bit float; extensible headers are read by their sub-format) and a "data" chunk; other
// chunks are skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace ashen::bundle {

struct AudioClipCodec {
  // A WAV file of these samples (interleaved frames), as the packer ships converted sounds.
  static std::vector<std::uint8_t> EncodeWav(const audio::AudioFormat& format,
                                             std::span<const std::uint8_t> sampleData);
  static std::shared_ptr<audio::AudioClip> Decode(std::string name, std::span<const std::uint8_t> payload);
};

}  // namespace ashen::bundle
