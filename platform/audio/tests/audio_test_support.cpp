#include "platform/audio/tests/audio_test_support.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <numbers>

#include "platform/bundle/codecs/audio_clip_codec.h"

namespace ashen::audio::testing {
namespace {

std::vector<float> ToneSamples(double hz, int ms, int channels, int rate, double amplitude) {
  const auto frames = static_cast<std::size_t>(static_cast<long long>(rate) * ms / 1000);
  std::vector<float> samples(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    const double value = amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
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

Bytes ToneWav(double hz, int ms, int channels, int rate, double amplitude) {
  Bytes data;
  for (const float s : ToneSamples(hz, ms, channels, rate, amplitude)) {
    const auto v = static_cast<std::int16_t>(std::lround(s * 32767.0f));
    data.push_back(static_cast<std::uint8_t>(v & 0xFF));
    data.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
  }
  return bundle::AudioClipCodec::EncodeWav({SampleFormat::Pcm, channels, rate, 16}, data);
}

Bytes ToneOgg(double hz, int ms, int channels, int rate, double amplitude) {
  const std::vector<float> samples = ToneSamples(hz, ms, channels, rate, amplitude);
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

std::string ReadFixture(std::string_view name) {
  std::ifstream in(std::filesystem::path(ASHEN_AUDIO_FIXTURES) / name, std::ios::binary);
  if (!in) throw std::runtime_error("no fixture " + std::string(name));
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ashen-audio-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::Write(const std::filesystem::path& relative, std::string_view text) const {
  Write(relative, Bytes(text.begin(), text.end()));
}

void ScratchFolder::Write(const std::filesystem::path& relative, const Bytes& bytes) const {
  const auto file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

namespace {

// The frame range of the times, clamped to the mix.
std::pair<std::size_t, std::size_t> FramesOf(const PcmMedia& mix, double fromMs, double toMs) {
  const auto at = [&](double ms) {
    return std::min(mix.frames(), static_cast<std::size_t>(std::max(0.0, ms) * mix.sampleRate / 1000.0));
  };
  return {at(fromMs), at(toMs)};
}

}  // namespace

Levels RmsOf(const PcmMedia& mix, double fromMs, double toMs) {
  const auto [from, to] = FramesOf(mix, fromMs, toMs);
  double left = 0.0, right = 0.0;
  for (std::size_t i = from; i < to; ++i) {
    const double l = mix.samples[2 * i], r = mix.samples[2 * i + 1];
    left += l * l;
    right += r * r;
  }
  const double count = std::max<double>(1.0, static_cast<double>(to - from));
  return {std::sqrt(left / count), std::sqrt(right / count)};
}

double FrequencyOf(const PcmMedia& mix, double fromMs, double toMs) {
  const auto [from, to] = FramesOf(mix, fromMs, toMs);
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if ((mix.samples[2 * (i - 1)] < 0.0f) != (mix.samples[2 * i] < 0.0f)) ++crossings;
  }
  return crossings / 2.0 / ((toMs - fromMs) / 1000.0);
}

}  // namespace ashen::audio::testing
