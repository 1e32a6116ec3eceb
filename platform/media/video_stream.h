// A decoding thread for one playing clip. Decoded frames reach the main thread through a concurrent
// queue, and their buffers come back through another, so a few buffers serve the whole clip and the
// thread waits when the player is that far ahead (paused, or slower than the clip).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include <blockingconcurrentqueue.h>

#include "platform/media/video_decoder.h"
#include "platform/media/video_frame.h"

namespace ashen::media {

class VideoStream {
 public:
  // Starts decoding at once; `buffers` frames may be on their way at a time.
  VideoStream(std::unique_ptr<VideoDecoder> decoder, bool looping, int buffers = 4);
  ~VideoStream();
  VideoStream(const VideoStream&) = delete;
  VideoStream& operator=(const VideoStream&) = delete;

  // The next frame in decoding order, or null when none is ready yet. Main thread.
  std::unique_ptr<VideoFrame> TryTake();
  // The next frame, waiting up to `timeout` for the thread to make it; null when none came.
  std::unique_ptr<VideoFrame> Take(std::chrono::milliseconds timeout);
  // Gives a frame's buffer back for the thread to fill again.
  void GiveBack(std::unique_ptr<VideoFrame> frame);
  // Read by the thread each time it reaches the end of the clip.
  void SetLooping(bool looping) { looping_.store(looping, std::memory_order_relaxed); }
  // Ends the thread and waits for it: no picture is decoded once this returns.
  void Stop();
  // Pictures decoded so far, counted by the thread.
  std::int64_t picturesDecoded() const { return picturesDecoded_.load(std::memory_order_acquire); }

 private:
  void Run();
  // False when the thread is to end.
  bool DecodeInto(std::unique_ptr<VideoFrame> frame, bool& pictureSinceRewind, double& clipEnd);

  std::unique_ptr<VideoDecoder> decoder_;
  std::atomic<bool> looping_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::int64_t> picturesDecoded_{0};
  moodycamel::BlockingConcurrentQueue<std::unique_ptr<VideoFrame>> ready_;
  moodycamel::BlockingConcurrentQueue<std::unique_ptr<VideoFrame>> free_;
  std::thread thread_;
};

}  // namespace ashen::media
