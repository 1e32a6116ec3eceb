/*
 * Encodes short MPEG-4 clips whose every picture can be worked out from its number, so a test
 * knows what it should read back. WriteTestClip opens an Encoder, paints and sends the pictures
 * one by one, then drains the codec and writes the trailer; the first failure skips the rest.
 * TestClipGrey serves both the painting and the tests' expectations, which keeps the two in step.
 */
#include "platform/media/tests/test_clip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace ashen::media::testing {
namespace {

// Video range luma: 16 is black, 235 white; RGB levels map back onto 0..255.
int LumaOf(int grey) { return 16 + grey * 219 / 255; }

struct Encoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* picture = nullptr;
  AVPacket* packet = nullptr;

  // Also runs after an Open that failed halfway: the free functions accept null. The file is
  // closed before format goes, as it is reached through it. The stream belongs to format.
  ~Encoder() {
    av_packet_free(&packet);
    av_frame_free(&picture);
    avcodec_free_context(&codec);
    if (format != nullptr) {
      avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  bool Open(const std::string& path, const TestClipShape& shape) {
    if (avformat_alloc_output_context2(&format, nullptr, nullptr, path.c_str()) < 0) return false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (encoder == nullptr) return false;
    stream = avformat_new_stream(format, nullptr);
    codec = avcodec_alloc_context3(encoder);
    codec->width = shape.width;
    codec->height = shape.height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, so a picture's index serves as its timestamp.
    codec->time_base = AVRational{1, shape.frameRate};
    codec->framerate = AVRational{shape.frameRate, 1};
    codec->gop_size = 4;
    codec->bit_rate = 4'000'000;
    // Containers such as MP4 keep the codec's headers once, in the file header. The flag must be
    // set before the codec opens.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec, encoder, nullptr) < 0) return false;
    avcodec_parameters_from_context(stream->codecpar, codec);
    stream->time_base = codec->time_base;
    if (avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(format, nullptr) < 0) return false;
    picture = av_frame_alloc();
    packet = av_packet_alloc();
    picture->format = codec->pix_fmt;
    picture->width = shape.width;
    picture->height = shape.height;
    return av_frame_get_buffer(picture, 0) >= 0;
  }

  void Paint(const TestClipShape& shape, int index) {
    // The encoder may still hold the buffer of the picture sent before.
    av_frame_make_writable(picture);
    for (int y = 0; y < shape.height; ++y) {
      const int luma = y < shape.height / 4 ? 235 : LumaOf(TestClipGrey(shape, index));
      // Rows can be padded, so the step is linesize, not width.
      std::memset(picture->data[0] + y * picture->linesize[0], luma, static_cast<std::size_t>(shape.width));
    }
    // Chroma planes have half the width and height, and 128 is no colour.
    for (int plane = 1; plane < 3; ++plane) {
      for (int y = 0; y < shape.height / 2; ++y) {
        std::memset(picture->data[plane] + y * picture->linesize[plane], 128, static_cast<std::size_t>(shape.width / 2));
      }
    }
    picture->pts = index;
  }

  // A null frame drains the pictures the codec still holds.
  bool Send(const AVFrame* frame) {
    if (avcodec_send_frame(codec, frame) < 0) return false;
    while (avcodec_receive_packet(codec, packet) >= 0) {
      packet->duration = 1;  // one picture: the file's length (and its edit list) counts the last one
      // The muxer may have changed the stream's time base when the header was written.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(format, packet) < 0) return false;
    }
    return true;
  }
};

}  // namespace

int TestClipGrey(const TestClipShape& shape, int index) {
  // With 8 pictures the grey runs from 30 to 210, and picture 3 gets 30 + 540 / 7 = 107. The max
  // keeps a one-picture clip from dividing by zero.
  return 30 + index * 180 / std::max(shape.pictures - 1, 1);
}

bool WriteTestClip(const std::filesystem::path& path, const TestClipShape& shape) {
  Encoder encoder;
  bool written = encoder.Open(path.string(), shape);
  for (int index = 0; written && index < shape.pictures; ++index) {
    encoder.Paint(shape, index);
    written = encoder.Send(encoder.picture);
  }
  written = written && encoder.Send(nullptr) && av_write_trailer(encoder.format) >= 0;
  EXPECT_TRUE(written) << "the test clip " << path << " could not be encoded";
  return written;
}

}  // namespace ashen::media::testing
