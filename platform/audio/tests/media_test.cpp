// The media readers: the formats they read, and the files they refuse without reading past
// what is there or allocating what a header claims.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/audio/pcm_media.h"
#include "platform/audio/tests/audio_test_support.h"
#include "platform/bundle/codecs/audio_clip_codec.h"

namespace ashen::audio::testing {
namespace {

using ::testing::HasSubstr;

std::string ErrorOf(const MediaRead& read) {
  const auto* error = std::get_if<std::string>(&read);
  return error == nullptr ? "(read)" : *error;
}

TEST(AudioMedia, WavSampleFormatsBecomeFloat) {
  const struct {
    AudioFormat format;
    Bytes frame;  // one stereo frame: the most negative value on the left, half of full scale on the right
  } cases[] = {
      {{SampleFormat::Pcm, 2, 22050, 8}, {0x00, 0xC0}},
      {{SampleFormat::Pcm, 2, 22050, 16}, {0x00, 0x80, 0x00, 0x40}},
      {{SampleFormat::Pcm, 2, 22050, 24}, {0x00, 0x00, 0x80, 0x00, 0x00, 0x40}},
      {{SampleFormat::Pcm, 2, 22050, 32}, {0, 0, 0, 0x80, 0, 0, 0, 0x40}},
      {{SampleFormat::Float, 2, 22050, 32}, {0, 0, 0x80, 0xBF, 0, 0, 0, 0x3F}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format.bitsPerSample);
    const MediaRead read = ReadMedia(bundle::AudioClipCodec::EncodeWav(c.format, c.frame));
    ASSERT_TRUE(std::holds_alternative<PcmMedia>(read)) << ErrorOf(read);
    const auto& media = std::get<PcmMedia>(read);
    EXPECT_EQ(media.channels, 2);
    EXPECT_EQ(media.sampleRate, 22050);
    ASSERT_EQ(media.samples.size(), 2u);
    EXPECT_FLOAT_EQ(media.samples[0], -1.0f);
    EXPECT_FLOAT_EQ(media.samples[1], 0.5f);
  }
}

TEST(AudioMedia, OggVorbisDecodesToTheTone) {
  for (const int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const MediaRead read = ReadMedia(ToneOgg(1000, 500, channels, 44100));
    ASSERT_TRUE(std::holds_alternative<PcmMedia>(read)) << ErrorOf(read);
    const auto& media = std::get<PcmMedia>(read);
    EXPECT_EQ(media.channels, channels);
    EXPECT_EQ(media.sampleRate, 44100);
    EXPECT_EQ(media.frames(), 22050u);
    double sum = 0;
    for (const double s : media.samples) sum += s * s;
    EXPECT_NEAR(std::sqrt(sum / static_cast<double>(media.samples.size())), 0.3536, 0.01);
  }
}

TEST(AudioMedia, BadMediaIsRefusedWithItsFault) {
  const Bytes wav = ToneWav(440, 10);
  const auto with = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    Bytes out = wav;
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    return out;
  };
  const Bytes ogg = ToneOgg(440, 100);
  const struct {
    const char* what;
    Bytes bytes;
    const char* fault;
  } cases[] = {
      {"nothing", {}, "neither a WAV nor an Ogg"},
      {"a WAV cut inside its header", Bytes(wav.begin(), wav.begin() + 30), "needs"},
      {"a WAV cut inside its data", Bytes(wav.begin(), wav.begin() + 100), "needs"},
      {"a data size past the end", with(40, {0xFF, 0xFF, 0xFF, 0x7F}), "needs"},
      {"a fmt size past the end", with(16, {0xFF, 0xFF, 0xFF, 0xFF}), "needs"},
      {"three channels", with(22, {3, 0}), "unsupported WAV format"},
      {"no channels", with(22, {0, 0}), "unsupported WAV format"},
      {"a sample rate of 0", with(24, {0, 0, 0, 0}), "unsupported WAV format"},
      {"Ogg pages cut inside the headers", Bytes(ogg.begin(), ogg.begin() + 60), "not an Ogg Vorbis file"},
      {"an Ogg stream of garbage", [] { Bytes b(4096, 0x5A); b[0] = 'O', b[1] = 'g', b[2] = 'g', b[3] = 'S'; return b; }(),
       "not an Ogg Vorbis file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THAT(ErrorOf(ReadMedia(c.bytes)), HasSubstr(c.fault));
  }
}

TEST(AudioMedia, AFileLargerThanTheLimitIsNotRead) {
  ScratchFolder folder;
  const auto file = folder.path() / "huge.wav";
  folder.Write("huge.wav", ToneWav(440, 10));
  std::filesystem::resize_file(file, kMaxMediaFileBytes + 1);  // sparse: nothing is written
  EXPECT_THAT(ErrorOf(ReadMediaFile(file)), HasSubstr("is larger than"));
  EXPECT_THAT(ErrorOf(ReadMediaFile(folder.path() / "absent.wav")), HasSubstr("cannot read"));
}

}  // namespace
}  // namespace ashen::audio::testing
