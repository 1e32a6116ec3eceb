#include "platform/media/video_stream.h"

#include <algorithm>

namespace ashen::media {

VideoStream::VideoStream(std::unique_ptr<VideoDecoder> decoder, bool looping, int buffers)
    : decoder_(std::move(decoder)), looping_(looping) {
  for (int i = 0; i < std::max(buffers, 1); ++i) free_.enqueue(std::make_unique<VideoFrame>());
  thread_ = std::thread([this] { Run(); });
}

VideoStream::~VideoStream() { Stop(); }

std::unique_ptr<VideoFrame> VideoStream::TryTake() {
  std::unique_ptr<VideoFrame> frame;
  ready_.try_dequeue(frame);
  return frame;
}

std::unique_ptr<VideoFrame> VideoStream::Take(std::chrono::milliseconds timeout) {
  std::unique_ptr<VideoFrame> frame;
  ready_.wait_dequeue_timed(frame, std::chrono::duration_cast<std::chrono::microseconds>(timeout));
  return frame;
}

void VideoStream::GiveBack(std::unique_ptr<VideoFrame> frame) {
  if (frame) free_.enqueue(std::move(frame));
}

void VideoStream::Stop() {
  if (!thread_.joinable()) return;
  stopping_.store(true, std::memory_order_release);
  free_.enqueue(nullptr);  // wakes the thread if it waits for a buffer
  thread_.join();
}

void VideoStream::Run() {
  bool pictureSinceRewind = false;
  double clipEnd = 0;
  while (!stopping_.load(std::memory_order_acquire)) {
    std::unique_ptr<VideoFrame> frame;
    free_.wait_dequeue(frame);
    if (!frame || stopping_.load(std::memory_order_acquire)) return;
    if (!DecodeInto(std::move(frame), pictureSinceRewind, clipEnd)) break;
  }
  if (stopping_.load(std::memory_order_acquire)) return;
  // Ended by itself: the mark tells the player not to wait for more. A buffer of its own, as every
  // pooled one may be with the player.
  auto last = std::make_unique<VideoFrame>();
  last->kind = VideoFrame::Kind::Exhausted;
  ready_.enqueue(std::move(last));
}

bool VideoStream::DecodeInto(std::unique_ptr<VideoFrame> frame, bool& pictureSinceRewind, double& clipEnd) {
  if (decoder_->DecodeNext(*frame)) {
    pictureSinceRewind = true;
    clipEnd = frame->time + 1.0 / decoder_->frameRate();
    picturesDecoded_.fetch_add(1, std::memory_order_acq_rel);
    ready_.enqueue(std::move(frame));
    return true;
  }
  // A pass without a picture (nothing decodes) has no end to tell, and would loop forever.
  if (!pictureSinceRewind) {
    free_.enqueue(std::move(frame));
    return false;
  }
  frame->kind = VideoFrame::Kind::EndOfClip;
  frame->time = clipEnd;
  ready_.enqueue(std::move(frame));
  if (!looping_.load(std::memory_order_relaxed) || !decoder_->Rewind()) return false;
  pictureSinceRewind = false;
  return true;
}

}  // namespace ashen::media
