// Seeds of the audio readers: media files of every sample format the WAV reader takes and an
// Ogg Vorbis file, and the audio tests' bank beside small banks of every action and container.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <numbers>

#include "platform/bundle/codecs/audio_clip_codec.h"
#include "tools/fuzz/fuzz_seeds.h"

namespace ashen::fuzzseeds {
namespace {

using audio::AudioFormat;
using audio::SampleFormat;

void AppendPage(Bytes& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// A short mono Ogg Vorbis tone.
Bytes OggTone() {
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, 1, 8000, 0.1f);
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_packet header, commentPacket, codebook;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebook);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebook);
  Bytes out;
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);
  constexpr int kFrames = 800;
  float** buffer = vorbis_analysis_buffer(&dsp, kFrames);
  for (int i = 0; i < kFrames; ++i) buffer[0][i] = 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * 440.0f * i / 8000.0f);
  vorbis_analysis_wrote(&dsp, kFrames);
  vorbis_analysis_wrote(&dsp, 0);
  while (vorbis_analysis_blockout(&dsp, &block) == 1) {
    vorbis_analysis(&block, nullptr);
    vorbis_bitrate_addblock(&block);
    ogg_packet packet;
    while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
      ogg_stream_packetin(&stream, &packet);
      while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
    }
  }
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace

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
  seeds.push_back({"ogg_mono", OggTone()});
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
