// What the audio tests share: generated tone media (WAV, Ogg Vorbis), a scratch folder for
// banks, and levels measured on a captured mix.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/pcm_media.h"
#include "platform/audio/tones/tone_media.h"

namespace ashen::audio::testing {

using Bytes = std::vector<std::uint8_t>;
using tones::ToneOgg;
using tones::ToneWav;

// A file of platform/audio/tests/fixtures/.
std::string ReadFixture(std::string_view name);

// A folder of its own under the temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void Write(const std::filesystem::path& relative, std::string_view text) const;
  void Write(const std::filesystem::path& relative, const Bytes& bytes) const;

 private:
  std::filesystem::path path_;
};

struct Levels {
  double left = 0.0;
  double right = 0.0;
};

// The RMS of each channel of a stereo mix between the two times.
Levels RmsOf(const PcmMedia& mix, double fromMs, double toMs);
// The pitch of the left channel between the two times, from its zero crossings.
double FrequencyOf(const PcmMedia& mix, double fromMs, double toMs);

}  // namespace ashen::audio::testing
