#include "platform/bundle/codecs/audio_clip_codec.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/bundle/byte_reader.h"
#include "platform/bundle/byte_writer.h"

namespace ashen::bundle {
namespace {

using audio::AudioClip;
using audio::AudioFormat;
using audio::SampleFormat;

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kFmtSize = 16;
constexpr int kMaxChannels = 8;
constexpr std::uint32_t kMaxSampleRate = 384000;

bool IsFourCc(std::span<const std::uint8_t> bytes, std::string_view tag) {
  return std::equal(bytes.begin(), bytes.end(), tag.begin(), tag.end());
}

AudioFormat ReadFmt(std::span<const std::uint8_t> chunk) {
  if (chunk.size() < kFmtSize) throw BundleDataError("WAV fmt chunk too short");
  ByteReader reader(chunk);
  std::uint16_t tag = reader.U16();
  const std::uint16_t channels = reader.U16();
  const std::uint32_t sampleRate = reader.U32();
  reader.U32();  // byte rate, derived from the rest
  const std::uint16_t blockAlign = reader.U16();
  const std::uint16_t bits = reader.U16();
  if (tag == kFormatExtensible) {
    if (chunk.size() < 26) throw BundleDataError("WAV extensible fmt chunk too short");
    reader.Bytes(8);  // extension size, valid bits, channel mask
    tag = reader.U16();
  }
  const bool knownTag = tag == kFormatPcm || (tag == kFormatFloat && bits == 32);
  const bool knownBits = bits == 8 || bits == 16 || bits == 24 || bits == 32;
  if (!knownTag || !knownBits || channels == 0 || channels > kMaxChannels || sampleRate == 0 ||
      sampleRate > kMaxSampleRate || blockAlign != channels * bits / 8) {
    throw BundleDataError("unsupported WAV format");
  }
  AudioFormat format;
  format.sampleFormat = tag == kFormatFloat ? SampleFormat::Float : SampleFormat::Pcm;
  format.channels = channels;
  format.sampleRate = static_cast<int>(sampleRate);
  format.bitsPerSample = bits;
  return format;
}

}  // namespace

std::vector<std::uint8_t> AudioClipCodec::EncodeWav(const AudioFormat& format,
                                                    std::span<const std::uint8_t> sampleData) {
  const auto frameBytes = static_cast<std::uint16_t>(format.bytesPerFrame());
  const auto dataSize = static_cast<std::uint32_t>(sampleData.size());
  ByteWriter writer;
  writer.String("RIFF");
  writer.U32(static_cast<std::uint32_t>(4 + 8 + kFmtSize + 8 + dataSize + (dataSize & 1u)));
  writer.String("WAVE");
  writer.String("fmt ");
  writer.U32(kFmtSize);
  writer.U16(format.sampleFormat == SampleFormat::Float ? kFormatFloat : kFormatPcm);
  writer.U16(static_cast<std::uint16_t>(format.channels));
  writer.U32(static_cast<std::uint32_t>(format.sampleRate));
  writer.U32(static_cast<std::uint32_t>(format.sampleRate) * frameBytes);
  writer.U16(frameBytes);
  writer.U16(static_cast<std::uint16_t>(format.bitsPerSample));
  writer.String("data");
  writer.U32(dataSize);
  writer.Bytes(sampleData);
  if ((dataSize & 1u) != 0) writer.U8(0);
  return writer.Take();
}

std::shared_ptr<AudioClip> AudioClipCodec::Decode(std::string name, std::span<const std::uint8_t> payload) {
  ByteReader reader(payload);
  if (!IsFourCc(reader.Bytes(4), "RIFF")) throw BundleDataError("not a RIFF file");
  reader.U32();  // RIFF size: writers disagree on it, the chunks themselves are checked
  if (!IsFourCc(reader.Bytes(4), "WAVE")) throw BundleDataError("not a WAVE file");
  std::optional<AudioFormat> format;
  while (reader.remaining() >= 8) {
    const auto id = reader.Bytes(4);
    const std::uint32_t size = reader.U32();
    const auto chunk = reader.Bytes(size);
    if (IsFourCc(id, "fmt ")) format = ReadFmt(chunk);
    if (IsFourCc(id, "data")) {
      if (!format) throw BundleDataError("WAV data chunk before its fmt chunk");
      const auto frameBytes = static_cast<std::size_t>(format->bytesPerFrame());
      const auto whole = chunk.first(chunk.size() - chunk.size() % frameBytes);
      return std::make_shared<AudioClip>(std::move(name), *format,
                                         std::vector<std::uint8_t>(whole.begin(), whole.end()));
    }
    if ((size & 1u) != 0 && reader.remaining() > 0) reader.U8();
  }
  throw BundleDataError("WAV file without a data chunk");
}

}  // namespace ashen::bundle
