/*
 * Reads a local media file through FFmpeg and delivers its video as RGBA pictures. Open fills a
 * Streams step by step and hands it to a decoder only when every step has succeeded. DecodeNext
 * then alternates between asking the codec for a picture and feeding it the next packet, while
 * ReceivePicture numbers and times the picture and Convert scales it into the caller's buffer.
 * Rewind resets the shared Streams so that the same file can be read again.
 */
#include "platform/media/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <mutex>

namespace ashen::media {
namespace {

// Larger pictures than any phone screen records are refused before a buffer is sized from them.
constexpr int kMaxSide = 8192;
constexpr double kDefaultFrameRate = 25.0;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

bool SideInRange(int side) { return side > 0 && side <= kMaxSide; }

// The library's own console messages are silenced: the player logs each failure once, in its words.
void QuietLibraryLog() {
  // FFmpeg's log level is process-wide, so setting it once covers all decoders.
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace

// Owns the FFmpeg handles of one open file. They start null and the free functions accept null, so
// Open can return at any step and whatever exists by then is released.
struct VideoDecoder::Streams {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* picture = nullptr;
  int streamIndex = -1;
  int width = 0;
  int height = 0;
  bool flushing = false;
  std::int64_t nextIndex = 0;

  ~Streams() {
    sws_freeContext(scaler);
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }

  AVStream* stream() const { return format->streams[streamIndex]; }
};

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& path, int width, int height, std::string& error) {
  QuietLibraryLog();
  // Only 0 by 0 keeps the file's own size: 0 by 480 goes on to the range check and is refused.
  const bool ownSize = width == 0 && height == 0;
  if (!ownSize && (!SideInRange(width) || !SideInRange(height))) {
    error = "target size " + std::to_string(width) + "x" + std::to_string(height) + " out of range";
    return nullptr;
  }
  auto streams = std::make_unique<Streams>();
  // Local files only: an address of another scheme (or a playlist naming one) would otherwise
  // open a network connection or another file behind the player's back.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const int opened = avformat_open_input(&streams->format, path.c_str(), nullptr, &options);
  // The library leaves the options it did not use in the dictionary, so it is freed before the
  // result is checked, on success and failure alike.
  av_dict_free(&options);
  if (opened < 0) {
    error = AvError(opened);
    return nullptr;
  }
  if (const int code = avformat_find_stream_info(streams->format, nullptr); code < 0) {
    error = AvError(code);
    return nullptr;
  }
  const AVCodec* codec = nullptr;
  streams->streamIndex = av_find_best_stream(streams->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  // stream() uses the index as a subscript, so a negative one has to end here.
  if (streams->streamIndex < 0 || codec == nullptr) {
    error = "no decodable video stream";
    return nullptr;
  }
  const AVCodecParameters* parameters = streams->stream()->codecpar;
  if (!SideInRange(parameters->width) || !SideInRange(parameters->height)) {
    error = "picture size " + std::to_string(parameters->width) + "x" + std::to_string(parameters->height) +
            " out of range";
    return nullptr;
  }
  streams->width = ownSize ? parameters->width : width;
  streams->height = ownSize ? parameters->height : height;
  streams->codec = avcodec_alloc_context3(codec);
  if (streams->codec == nullptr || avcodec_parameters_to_context(streams->codec, parameters) < 0) {
    error = "decoder context refused";
    return nullptr;
  }
  streams->codec->thread_count = 0;  // as many as the decoder finds useful
  if (const int code = avcodec_open2(streams->codec, codec, nullptr); code < 0) {
    error = AvError(code);
    return nullptr;
  }
  streams->packet = av_packet_alloc();
  streams->picture = av_frame_alloc();
  if (streams->packet == nullptr || streams->picture == nullptr) {
    error = "out of memory";
    return nullptr;
  }
  return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(streams)));
}

VideoDecoder::VideoDecoder(std::unique_ptr<Streams> streams) : streams_(std::move(streams)) {}

// Defaulted here, where Streams is complete: unique_ptr needs the full type to delete it.
VideoDecoder::~VideoDecoder() = default;

int VideoDecoder::sourceWidth() const { return streams_->codec->width; }
int VideoDecoder::sourceHeight() const { return streams_->codec->height; }

double VideoDecoder::frameRate() const {
  const AVRational rate = av_guess_frame_rate(streams_->format, streams_->stream(), nullptr);
  // A stated rate of 30000/1001 gives about 29.97. The fallback keeps the result above zero, which
  // matters because VideoStream divides by it.
  return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : kDefaultFrameRate;
}

// Asks for a picture before reading more, since one packet may yield none or several. Once
// flushing is set and the codec is empty, calls keep returning false until Rewind.
bool VideoDecoder::DecodeNext(VideoFrame& frame) {
  Streams& s = *streams_;
  while (true) {
    if (ReceivePicture(frame)) return true;
    if (s.flushing) return false;
    const int read = av_read_frame(s.format, s.packet);
    if (read < 0) {
      // The end of the file: drain the pictures the decoder still holds.
      s.flushing = true;
      avcodec_send_packet(s.codec, nullptr);
      continue;
    }
    // Packets of other streams, such as sound, count as sent and are dropped.
    const bool ours = s.packet->stream_index == s.streamIndex;
    const int sent = ours ? avcodec_send_packet(s.codec, s.packet) : 0;
    // The packet is reused by the next read, so its data is released on success and failure alike;
    // the codec holds its own reference to what it still needs.
    av_packet_unref(s.packet);
    if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
  }
}

bool VideoDecoder::ReceivePicture(VideoFrame& frame) {
  Streams& s = *streams_;
  if (avcodec_receive_frame(s.codec, s.picture) < 0) return false;
  const AVStream* stream = s.stream();
  const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  const std::int64_t pts = s.picture->best_effort_timestamp;
  // Buffers are reused, and this one may still carry the end mark of an earlier pass.
  frame.kind = VideoFrame::Kind::Picture;
  frame.index = s.nextIndex++;
  // With a time base of 1/90000, a start of 9000 and a timestamp of 12600, the picture is due at
  // 3600/90000 = 0.04 s. Without a timestamp the number decides: picture 50 at 25 per second is
  // due at 2 s. Pictures stamped before the start are due at 0.
  frame.time = pts == AV_NOPTS_VALUE ? static_cast<double>(frame.index) / frameRate()
                                     : std::max(0.0, static_cast<double>(pts - start) * av_q2d(stream->time_base));
  // Convert reads the decoded planes, so the picture is released only afterwards.
  Convert(frame);
  av_frame_unref(s.picture);
  return true;
}

void VideoDecoder::Convert(VideoFrame& frame) {
  Streams& s = *streams_;
  // Returns the same scaler while sizes and pixel format stay the same, and replaces it when the
  // stream changes them midway. The old pointer may be freed by the call, so the result must be
  // stored.
  s.scaler = sws_getCachedContext(s.scaler, s.picture->width, s.picture->height,
                                  static_cast<AVPixelFormat>(s.picture->format), s.width, s.height, AV_PIX_FMT_RGBA,
                                  SWS_BILINEAR, nullptr, nullptr, nullptr);
  frame.width = s.width;
  frame.height = s.height;
  frame.rgba.resize(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) * 4);
  // Without a scaler the picture becomes transparent black, so a reused buffer does not show its
  // earlier contents.
  if (s.scaler == nullptr) {
    std::fill(frame.rgba.begin(), frame.rgba.end(), std::uint8_t{0});
    return;
  }
  std::uint8_t* planes[4] = {frame.rgba.data(), nullptr, nullptr, nullptr};
  // Rows are packed without padding: 640 pixels take 2560 bytes.
  int strides[4] = {s.width * 4, 0, 0, 0};
  sws_scale(s.scaler, s.picture->data, s.picture->linesize, 0, s.picture->height, planes, strides);
}

bool VideoDecoder::Rewind() {
  Streams& s = *streams_;
  if (av_seek_frame(s.format, s.streamIndex, s.stream()->start_time == AV_NOPTS_VALUE ? 0 : s.stream()->start_time,
                    AVSEEK_FLAG_BACKWARD) < 0) {
    return false;
  }
  // A drained codec accepts no packets until it is flushed; this also discards pictures from
  // before the seek.
  avcodec_flush_buffers(s.codec);
  s.flushing = false;
  s.nextIndex = 0;
  return true;
}

}  // namespace ashen::media
