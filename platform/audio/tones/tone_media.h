// Sine tones made into media files: the demo's content gets its sound bank's media from them and
// the audio tests and fuzz seeds their inputs, so that no audio file is committed.
#pragma once

#include <cstdint>
#include <vector>

namespace ashen::audio::tones {

using Bytes = std::vector<std::uint8_t>;

// A sine tone as 16-bit PCM WAV, fading by exp(-decay * t).
Bytes ToneWav(double hz, int ms, int channels = 1, int rate = 48000, double amplitude = 0.5, double decay = 0.0);
// The same tone, without a fade, as Ogg Vorbis, encoded with libvorbisenc.
Bytes ToneOgg(double hz, int ms, int channels = 1, int rate = 48000, double amplitude = 0.5);

}  // namespace ashen::audio::tones
