// The engine's video player: a component that plays a clip (or a file address) into its target
// render texture. Decoding runs on a thread of its own; the pictures are uploaded on the main
// thread as the game time reaches them, so a paused or slowed game pauses or slows the video.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"

namespace ashen::render {
class RenderTexture;
class Texture;
}  // namespace ashen::render

namespace ashen::media {

class VideoClip;
class VideoStream;
struct VideoFrame;

enum class VideoSource : std::uint8_t { VideoClip, Url };

class VideoPlayer : public engine::Component {
 public:
  using LoopPointHandler = std::function<void(VideoPlayer&)>;

  VideoPlayer();
  ~VideoPlayer() override;

  VideoSource source() const { return source_; }
  const std::string& url() const { return url_; }
  // Setting an address or a clip chooses it as the source and stops what plays.
  void SetUrl(std::string url);
  const std::shared_ptr<VideoClip>& clip() const { return clip_; }
  void SetClip(std::shared_ptr<VideoClip> clip);

  const std::shared_ptr<render::RenderTexture>& targetTexture() const { return targetTexture_; }
  void SetTargetTexture(std::shared_ptr<render::RenderTexture> texture) { targetTexture_ = std::move(texture); }

  // True (the default): a picture whose time has passed before it was decoded is skipped, and the
  // clip keeps the game's pace. False: each update waits for the next picture and shows every
  // one, at most one per update (captures, and runs whose frames do not follow a clock).
  bool skipOnDrop = true;

  bool isLooping() const { return looping_; }
  void SetLooping(bool looping);

  // Opens the source (once) and starts or resumes; one log line, and nothing plays, when the
  // file cannot be opened or has no video (or, found while playing, no picture of it decodes).
  void Play();
  void Pause();
  // Ends decoding and goes back to the start; the target keeps its last picture.
  void Stop();
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return stream_ != nullptr && !playing_; }

  // The number of the picture last uploaded, -1 before the first.
  std::int64_t frame() const { return frame_; }
  // Seconds into the clip of the picture last shown.
  double time() const { return clipTime_; }
  // Pictures the decoding threads have made over the player's life.
  std::int64_t picturesDecoded() const;

  // Called at the end of the clip, each time it is reached (each loop point when looping).
  std::uint64_t AddLoopPointReached(LoopPointHandler handler);
  void RemoveLoopPointReached(std::uint64_t subscription);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  bool OpenStream();
  void CloseStream();
  // Handles frames due by the current clip time; false when the clip ended without looping.
  bool PresentDueFrames();
  // The next frame from the stream, as skipOnDrop says: at once, or after waiting for the decoder.
  std::unique_ptr<VideoFrame> NextFrame();
  void Upload(const VideoFrame& frame);
  void RaiseLoopPointReached();

  VideoSource source_ = VideoSource::Url;
  std::string url_;
  std::shared_ptr<VideoClip> clip_;
  std::shared_ptr<render::RenderTexture> targetTexture_;
  std::shared_ptr<render::Texture> staging_;
  std::unique_ptr<VideoStream> stream_;
  std::unique_ptr<VideoFrame> pending_;
  bool looping_ = false;
  bool playing_ = false;
  double clipTime_ = 0;
  std::int64_t frame_ = -1;
  std::vector<std::pair<std::uint64_t, LoopPointHandler>> loopPointHandlers_;
  std::uint64_t nextSubscription_ = 1;
  std::int64_t picturesOfClosedStreams_ = 0;
  std::string playingPath_;
  bool pictureShown_ = false;
};

// The Lua surface of VideoPlayer (video_player_lua.cpp).
const lua::ClassInfo& LuaClassOf(const VideoPlayer*);

}  // namespace ashen::media
