/*
 * Turns WAV bytes, Ogg Vorbis bytes or an audio clip into interleaved float samples, or into a
 * message that says why not. ReadMediaFile loads a file and passes it to ReadMedia, which picks a
 * decoder by the first four bytes. WAV goes through the clip codec and then MediaOfClip, while Ogg
 * is decoded by libvorbisfile from memory. Both paths apply CheckShape before they allocate
 * samples; since an Ogg file's real length is known only by decoding it, that path also checks the
 * frame limit as it goes.
 */
#include "platform/audio/pcm_media.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string_view>
#include <system_error>

#include "platform/bundle/byte_reader.h"
#include "platform/bundle/codecs/audio_clip_codec.h"

namespace ashen::audio {
namespace {

constexpr int kMaxMediaRate = 384000;

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

// One little-endian PCM or float sample at `p`, scaled to -1..1.
float SampleAt(const std::uint8_t* p, const AudioFormat& format) {
  switch (format.bitsPerSample) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 gives -1 and 255 gives about 0.992.
      return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
      return static_cast<float>(static_cast<std::int16_t>(p[0] | (p[1] << 8))) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word so that the shift back by 8 extends the sign:
      // FF FF FF becomes -256, then -1, one step below silence.
      const std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0] << 8 | p[1] << 16 | p[2] << 24));
      return static_cast<float>(v >> 8) / 8388608.0f;
    }
    default: {
      std::uint32_t bits = 0;
      for (int i = 3; i >= 0; --i) bits = bits << 8 | p[i];
      if (format.sampleFormat == SampleFormat::Float) {
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
      // The division is done in double because a float cannot hold every 32-bit integer exactly.
      return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(bits)) / 2147483648.0);
    }
  }
}

// What makes decoded media unplayable, or empty when it is fine.
std::string CheckShape(int channels, int sampleRate, std::size_t frames) {
  if (channels < 1 || channels > kMaxMediaChannels) return "media with " + std::to_string(channels) + " channels";
  if (sampleRate < 1 || sampleRate > kMaxMediaRate) return "media at " + std::to_string(sampleRate) + " Hz";
  if (frames > kMaxMediaFrames) return "media longer than " + std::to_string(kMaxMediaFrames) + " frames";
  return {};
}

// libvorbisfile reads the Ogg bytes through these, from memory.
struct OggSource {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

std::size_t OggRead(void* out, std::size_t size, std::size_t count, void* source) {
  auto& src = *static_cast<OggSource*>(source);
  const std::size_t wanted = size * count;
  // OggSeek keeps position within 0..size, so this subtraction cannot wrap. Near the end the read
  // is short, and at the end it returns 0, as fread would.
  const std::size_t n = std::min(wanted, src.bytes.size() - src.position);
  std::memcpy(out, src.bytes.data() + src.position, n);
  src.position += n;
  return size == 0 ? 0 : n / size;
}

int OggSeek(void* source, ogg_int64_t offset, int whence) {
  auto& src = *static_cast<OggSource*>(source);
  const auto size = static_cast<ogg_int64_t>(src.bytes.size());
  const ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(src.position) : size;
  const ogg_int64_t target = base + offset;
  // The end itself is a valid target, because libvorbisfile seeks there to learn the length. A
  // refused seek leaves position unchanged.
  if (target < 0 || target > size) return -1;
  src.position = static_cast<std::size_t>(target);
  return 0;
}

long OggTell(void* source) { return static_cast<long>(static_cast<OggSource*>(source)->position); }

// The decoder of one Ogg file, closed on every way out.
class VorbisFile {
 public:
  explicit VorbisFile(std::span<const std::uint8_t> bytes) : source_{bytes} {
    // There is no close callback, since the bytes belong to the caller. The library keeps the
    // address of source_, so this object must stay where it was built; the deleted copies also
    // rule out moves.
    const ov_callbacks callbacks{OggRead, OggSeek, nullptr, OggTell};
    opened_ = ov_open_callbacks(&source_, &file_, nullptr, 0, callbacks) == 0;
  }
  ~VorbisFile() {
    if (opened_) ov_clear(&file_);
  }
  VorbisFile(const VorbisFile&) = delete;
  VorbisFile& operator=(const VorbisFile&) = delete;

  bool opened() const { return opened_; }
  OggVorbis_File* get() { return &file_; }

 private:
  OggSource source_;
  OggVorbis_File file_{};
  bool opened_ = false;
};

}  // namespace

MediaRead MediaOfClip(const AudioClip& clip) {
  const AudioFormat& format = clip.format();
  const std::size_t frames = clip.frameCount();
  if (std::string problem = CheckShape(format.channels, format.sampleRate, frames); !problem.empty()) return problem;
  PcmMedia media{format.channels, format.sampleRate, {}};
  // CheckShape has bounded both factors, so the product is at most 2^24 * 2 samples. A clip with
  // no frames passes and gives empty media, which Mixer::StartVoice ends at once.
  const std::size_t samples = frames * static_cast<std::size_t>(format.channels);
  media.samples.resize(samples);
  const std::size_t sampleBytes = static_cast<std::size_t>(format.bitsPerSample / 8);
  const std::uint8_t* data = clip.sampleData().data();
  for (std::size_t i = 0; i < samples; ++i) media.samples[i] = SampleAt(data + i * sampleBytes, format);
  return media;
}

MediaRead ReadWav(std::span<const std::uint8_t> bytes) {
  try {
    // The clip reader checks every chunk size against the bytes present before copying.
    const auto clip = bundle::AudioClipCodec::Decode("media", bytes);
    return MediaOfClip(*clip);
  } catch (const bundle::BundleDataError& failure) {
    return std::string(failure.what());
  }
}

MediaRead ReadOggVorbis(std::span<const std::uint8_t> bytes) {
  VorbisFile file(bytes);
  if (!file.opened()) return std::string("not an Ogg Vorbis file");
  const vorbis_info* info = ov_info(file.get(), -1);
  if (info == nullptr) return std::string("Ogg Vorbis file without stream information");
  const int channels = info->channels;
  // The rate is a long, so it is capped one above the limit before narrowing to int. An absurd
  // rate then still fails CheckShape instead of wrapping into the accepted range.
  const auto rate = static_cast<int>(std::min<long>(info->rate, kMaxMediaRate + 1));
  if (std::string problem = CheckShape(channels, rate, 0); !problem.empty()) return problem;
  PcmMedia media{channels, rate, {}};
  // The stated length only sizes the first allocation, and only when it is within the limit.
  const ogg_int64_t stated = ov_pcm_total(file.get(), -1);
  if (stated > 0 && static_cast<std::uint64_t>(stated) <= kMaxMediaFrames) {
    media.samples.reserve(static_cast<std::size_t>(stated) * static_cast<std::size_t>(channels));
  }
  int section = 0;
  for (;;) {
    float** pcm = nullptr;
    const long got = ov_read_float(file.get(), &pcm, 4096, &section);
    if (got == 0) break;
    if (got < 0) return std::string("Ogg Vorbis data is damaged");
    // An Ogg file may chain several streams, and pcm has as many channel arrays as the current
    // one. This check must come before the copy below, which indexes pcm by the first stream's
    // count.
    if (ov_info(file.get(), -1)->channels != channels) return std::string("Ogg Vorbis streams of different channel counts");
    if (media.frames() + static_cast<std::size_t>(got) > kMaxMediaFrames) {
      return "media longer than " + std::to_string(kMaxMediaFrames) + " frames";
    }
    for (long i = 0; i < got; ++i) {
      // libvorbisfile returns one array per channel, while PcmMedia interleaves them: stereo is
      // stored as L0 R0 L1 R1.
      for (int c = 0; c < channels; ++c) media.samples.push_back(pcm[c][i]);
    }
  }
  if (media.samples.empty()) return std::string("Ogg Vorbis file without samples");
  return media;
}

MediaRead ReadMedia(std::span<const std::uint8_t> bytes) {
  if (StartsWith(bytes, "OggS")) return ReadOggVorbis(bytes);
  if (StartsWith(bytes, "RIFF")) return ReadWav(bytes);
  return std::string("neither a WAV nor an Ogg Vorbis file");
}

MediaRead ReadMediaFile(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) return "cannot read " + file.string();
  if (size > kMaxMediaFileBytes) return file.string() + " is larger than " + std::to_string(kMaxMediaFileBytes) + " bytes";
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  std::ifstream in(file, std::ios::binary);
  // A file that shrank after its size was taken fails here. An empty file reads successfully and
  // is then refused by ReadMedia for its missing magic.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    return "cannot read " + file.string();
  }
  return ReadMedia(bytes);
}

}  // namespace ashen::audio
