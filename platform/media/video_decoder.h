// Reads the video stream of a media file and turns its pictures into RGBA frames of a chosen size.
// Used from one thread at a time (the player's decoding thread).
#pragma once

#include <memory>
#include <string>

#include "platform/media/video_frame.h"

namespace ashen::media {

class VideoDecoder {
 public:
  // The decoder of the local file's best video stream (no other scheme is opened), scaling to
  // width x height (bilinear; 0 keeps the file's own size); null, with `error` set to why, when
  // the file cannot be opened, has no decodable video or a size out of range.
  static std::unique_ptr<VideoDecoder> Open(const std::string& path, int width, int height, std::string& error);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Fills `frame` with the next picture; false at the end of the stream or on a decoding error.
  bool DecodeNext(VideoFrame& frame);
  // Back to the first picture; false when the file cannot seek.
  bool Rewind();

  int sourceWidth() const;
  int sourceHeight() const;
  // Pictures per second as the file states them (25 when it states none).
  double frameRate() const;

 private:
  struct Streams;
  explicit VideoDecoder(std::unique_ptr<Streams> streams);
  bool ReceivePicture(VideoFrame& frame);
  void Convert(VideoFrame& frame);

  std::unique_ptr<Streams> streams_;
};

}  // namespace ashen::media
