// Decoded sound media as the mixer plays it, and the readers that make it from WAV and Ogg
// Vorbis bytes. Every size a file states is checked against the bytes present and the limits
// below before anything is allocated for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace ashen::audio {

// Mono or stereo interleaved float samples at the media's own rate.
struct PcmMedia {
  int channels = 0;
  int sampleRate = 0;
  std::vector<float> samples;

  std::size_t frames() const { return channels == 0 ? 0 : samples.size() / static_cast<std::size_t>(channels); }
};

// A media file larger than this is refused before it is read.
constexpr std::uintmax_t kMaxMediaFileBytes = 64u << 20;
// Decoded media longer than this (about 5.8 minutes at 48 kHz) is refused.
constexpr std::size_t kMaxMediaFrames = std::size_t{1} << 24;
constexpr int kMaxMediaChannels = 2;

// The media, or why it could not be read.
using MediaRead = std::variant<PcmMedia, std::string>;

// RIFF WAVE: PCM of 8, 16, 24 or 32 bits or 32-bit float, mono or stereo.
MediaRead ReadWav(std::span<const std::uint8_t> bytes);
// Ogg Vorbis through libvorbisfile, mono or stereo.
MediaRead ReadOggVorbis(std::span<const std::uint8_t> bytes);
// Either of the two, told apart by the file's first bytes.
MediaRead ReadMedia(std::span<const std::uint8_t> bytes);
// A file's media; the file's size is bounded by kMaxMediaFileBytes before it is read.
MediaRead ReadMediaFile(const std::filesystem::path& file);
// A sound clip asset's samples as float.
MediaRead MediaOfClip(const AudioClip& clip);

}  // namespace ashen::audio
