// Fuzzes the media readers (WAV, Ogg Vorbis) with the bytes of one file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/audio/pcm_media.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ashen::audio::ReadMedia(std::span<const std::uint8_t>(data, size));
  return 0;
}
