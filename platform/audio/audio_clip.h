// A sound as uncompressed samples. Its bundle payload, a WAV file, is read and written by
// bundle::AudioClipCodec.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/bundle/bundle_object.h"
#include "platform/lua/class_info.h"

namespace ashen::audio {

enum class SampleFormat : std::uint8_t { Pcm, Float };

struct AudioFormat {
  SampleFormat sampleFormat = SampleFormat::Pcm;
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;

  // The bytes of one sample frame (one sample per channel).
  int bytesPerFrame() const { return channels * bitsPerSample / 8; }

  bool operator==(const AudioFormat&) const = default;
};

class AudioClip final : public bundle::BundleObject {
 public:
  static constexpr bundle::ObjectType kType = bundle::ObjectType::AudioClip;

  AudioClip(std::string name, AudioFormat format, std::vector<std::uint8_t> sampleData);

  const AudioFormat& format() const { return format_; }
  // Sample frames (one sample per channel each).
  std::uint64_t frameCount() const;
  double lengthSeconds() const;
  // Interleaved frames.
  const std::vector<std::uint8_t>& sampleData() const { return sampleData_; }

 private:
  void ReleaseData() override { sampleData_ = {}; }

  AudioFormat format_;
  std::vector<std::uint8_t> sampleData_;
};

// The Lua surface of the asset (audio_clip_lua.cpp).
const lua::ClassInfo& LuaClassOf(const AudioClip*);

}  // namespace ashen::audio
