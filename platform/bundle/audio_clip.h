// A sound as uncompressed samples, read from a WAV file.
//
// Payload: the bytes of a RIFF WAVE file with a "fmt " chunk (PCM of 8, 16, 24 or 32 bits, or
// 32-bit float; extensible headers are read by their sub-format) and a "data" chunk; other
// chunks are skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/bundle/bundle_object.h"
#include "platform/lua/class_info.h"

namespace ashen::bundle {

enum class SampleFormat : std::uint8_t { Pcm, Float };

struct AudioFormat {
  SampleFormat sampleFormat = SampleFormat::Pcm;
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;

  bool operator==(const AudioFormat&) const = default;
};

class AudioClip final : public BundleObject {
 public:
  static constexpr ObjectType kType = ObjectType::AudioClip;

  AudioClip(std::string name, AudioFormat format, std::vector<std::uint8_t> sampleData);

  // A WAV file of these samples (interleaved frames), as the packer ships converted sounds.
  static std::vector<std::uint8_t> EncodeWav(const AudioFormat& format, std::span<const std::uint8_t> sampleData);
  static std::shared_ptr<AudioClip> Decode(std::string name, std::span<const std::uint8_t> payload);

  const AudioFormat& format() const { return format_; }
  // Sample frames (one sample per channel each).
  std::uint64_t frameCount() const;
  double lengthSeconds() const;
  const std::vector<std::uint8_t>& sampleData() const { return sampleData_; }

 private:
  void ReleaseData() override { sampleData_ = {}; }

  AudioFormat format_;
  std::vector<std::uint8_t> sampleData_;
};

// The Lua surface of the asset (bundle_objects_lua.cpp).
const lua::ClassInfo& LuaClassOf(const AudioClip*);

}  // namespace ashen::bundle
