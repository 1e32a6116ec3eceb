// Seeds of the audio readers: media files of every sample format the WAV reader takes and an
// Ogg Vorbis file, and the audio tests' bank beside small banks of every action and container.
#include "platform/audio/tones/tone_media.h"
#include "platform/bundle/codecs/audio_clip_codec.h"
#include "tools/fuzz/fuzz_seeds.h"

namespace ashen::fuzzseeds {

using audio::AudioFormat;
using audio::SampleFormat;

Seeds AudioMediaSeeds(const SeedInputs&) {
  Seeds seeds;
  const AudioFormat formats[] = {{SampleFormat::Pcm, 1, 8000, 8},    {SampleFormat::Pcm, 2, 22050, 16},
                                 {SampleFormat::Pcm, 1, 44100, 24},  {SampleFormat::Pcm, 2, 48000, 32},
                                 {SampleFormat::Float, 2, 48000, 32}};
  for (const AudioFormat& format : formats) {
    const Bytes samples(static_cast<std::size_t>(format.bytesPerFrame()) * 16, 0x40);
    seeds.push_back({"wav_" + std::to_string(format.channels) + "ch_" + std::to_string(format.bitsPerSample) +
                         (format.sampleFormat == SampleFormat::Float ? "f" : ""),
                     bundle::AudioClipCodec::EncodeWav(format, samples)});
  }
  seeds.push_back({"ogg_mono", audio::tones::ToneOgg(440, 100, 1, 8000)});
  return seeds;
}

Seeds SoundBankSeeds(const SeedInputs& inputs) {
  return {
      {"audio_tests_bank", ReadFile(inputs.audioBank)},
      {"voices", BytesOf(R"({"name":"Voices","media":[{"name":"hello","file":"hello.ogg","voice":true}],
        "sounds":[{"name":"Hello","media":"hello","positioned":true,"attenuation":"Near","pitch_cents":-100}],
        "attenuations":[{"name":"Near","curve":[[0,0],[10,-6],[50,-96]]}],
        "containers":[{"name":"R","type":"random","children":["Hello","Hello"]},
                      {"name":"W","type":"switch","state_group":"Weather","cases":{"Rain":"R"},"default":"Hello"}],
        "events":[{"name":"E","actions":[{"type":"play","target":"W"},{"type":"pause","target":"R","fade_ms":10},
          {"type":"resume","target":"R","curve":"sine"},{"type":"set_parameter","name":"P","value":3},
          {"type":"set_switch","group":"G","value":"V"},{"type":"stop_all","fade_ms":5}]}]})")},
  };
}

}  // namespace ashen::fuzzseeds
