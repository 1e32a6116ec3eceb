#include "platform/audio/tones/tone_media.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/bundle/codecs/audio_clip_codec.h"

namespace ashen::audio::tones {
namespace {

std::vector<float> ToneSamples(double hz, int ms, int channels, int rate, double amplitude, double decay) {
  const auto frames = static_cast<std::size_t>(static_cast<long long>(rate) * ms / 1000);
  std::vector<float> samples(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double value = amplitude * std::exp(-decay * t) * std::sin(2.0 * std::numbers::pi * hz * t);
    for (int c = 0; c < channels; ++c) samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
        static_cast<float>(value);
  }
  return samples;
}

void Append(Bytes& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

Bytes ToneWav(double hz, int ms, int channels, int rate, double amplitude, double decay) {
  Bytes data;
  for (const float s : ToneSamples(hz, ms, channels, rate, amplitude, decay)) {
    const auto v = static_cast<std::int16_t>(std::lround(s * 32767.0f));
    data.push_back(static_cast<std::uint8_t>(v & 0xFF));
    data.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  return bundle::AudioClipCodec::EncodeWav({SampleFormat::Pcm, channels, rate, 16}, data);
}

Bytes ToneOgg(double hz, int ms, int channels, int rate, double amplitude) {
  const std::vector<float> samples = ToneSamples(hz, ms, channels, rate, amplitude, 0.0);
  vorbis_info info;
  vorbis_info_init(&info);
  vorbis_encode_init_vbr(&info, channels, rate, 0.5f);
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
  while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  for (std::size_t done = 0;; done += 1024) {
    const int count = static_cast<int>(std::min<std::size_t>(1024, frames - std::min(done, frames)));
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, count);
      for (int i = 0; i < count; ++i) {
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + static_cast<std::size_t>(i)) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
      }
    }
    vorbis_analysis_wrote(&dsp, count);
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) Append(out, page);
      }
    }
    if (count == 0) break;
  }
  while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace ashen::audio::tones
