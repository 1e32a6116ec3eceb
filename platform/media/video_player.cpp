/*
 * Plays a video by comparing the due times of decoded frames with a clip time that advances by the
 * game's frame step. Play opens a VideoStream, whose thread decodes ahead; each Update takes the
 * frames that are due, uploads a picture and gives the buffers back for refilling. A frame that is
 * not yet due waits in pending_ for a later update. CloseStream ends the thread and drops that
 * frame, and is shared by stopping, destruction and the end of playback.
 */
#include "platform/media/video_player.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/log/engine_log.h"
#include "platform/media/video_clip.h"
#include "platform/media/video_decoder.h"
#include "platform/media/video_stream.h"
#include "platform/render/graphics.h"
#include "platform/render/render_texture.h"
#include "platform/render/texture.h"

namespace ashen::media {
namespace {

// Frame times and the summed frame steps differ by rounding only.
constexpr double kTimeTolerance = 1e-6;
// How long an update waits for a picture when pictures are not skipped: far above the decoding
// time of one picture, so only a stuck decoder reaches it.
constexpr std::chrono::milliseconds kDecoderWait{2000};

}  // namespace

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() { CloseStream(); }

void VideoPlayer::SetUrl(std::string url) {
  Stop();
  url_ = std::move(url);
  source_ = VideoSource::Url;
}

void VideoPlayer::SetClip(std::shared_ptr<VideoClip> clip) {
  Stop();
  clip_ = std::move(clip);
  source_ = VideoSource::VideoClip;
}

void VideoPlayer::SetLooping(bool looping) {
  looping_ = looping;
  // The running stream's thread reads the flag when it reaches the clip's end; a stream opened
  // later gets the stored value.
  if (stream_) stream_->SetLooping(looping);
}

void VideoPlayer::Play() {
  if (playing_) return;
  // A paused player still has its stream, so it resumes from the same clip time without opening
  // the file again.
  if (!stream_ && !OpenStream()) return;
  playing_ = true;
}

void VideoPlayer::Pause() { playing_ = false; }

void VideoPlayer::Stop() {
  CloseStream();
  playing_ = false;
  clipTime_ = 0;
  frame_ = -1;
}

std::int64_t VideoPlayer::picturesDecoded() const {
  return picturesOfClosedStreams_ + (stream_ ? stream_->picturesDecoded() : 0);
}

std::uint64_t VideoPlayer::AddLoopPointReached(LoopPointHandler handler) {
  // Numbers are not reused, so removing an old subscription cannot hit a newer handler.
  const std::uint64_t subscription = nextSubscription_++;
  loopPointHandlers_.emplace_back(subscription, std::move(handler));
  return subscription;
}

void VideoPlayer::RemoveLoopPointReached(std::uint64_t subscription) {
  std::erase_if(loopPointHandlers_, [subscription](const auto& entry) { return entry.first == subscription; });
}

void VideoPlayer::Update() {
  if (!playing_) return;
  // Frames are presented before the clock moves, so the first update after a Stop and Play looks
  // for the picture due at 0.
  if (!PresentDueFrames()) {
    CloseStream();
    playing_ = false;
    return;
  }
  // A loop-point handler may have stopped the player: a stopped clip stays at its start.
  if (playing_) clipTime_ += engine::Engine::Current().time().deltaTime();
}

void VideoPlayer::OnDestroy() {
  CloseStream();
  playing_ = false;
}

bool VideoPlayer::OpenStream() {
  const std::string path = source_ == VideoSource::VideoClip ? (clip_ ? clip_->originalPath() : std::string())
                                                              : url_;
  if (path.empty()) {
    log::EngineLog::Write(log::LogKind::Error, "VideoPlayer has no clip or address to play");
    return false;
  }
  std::string error;
  // The target's size is read only here. Without a target the decoder gets 0 by 0 and keeps the
  // file's own size.
  auto decoder = VideoDecoder::Open(path, targetTexture_ ? targetTexture_->width() : 0,
                                    targetTexture_ ? targetTexture_->height() : 0, error);
  if (!decoder) {
    log::EngineLog::Write(log::LogKind::Error, "Video " + path + " cannot be played: " + error);
    return false;
  }
  stream_ = std::make_unique<VideoStream>(std::move(decoder), looping_);
  playingPath_ = path;
  pictureShown_ = false;
  return true;
}

void VideoPlayer::CloseStream() {
  pending_.reset();
  if (!stream_) return;
  stream_->Stop();
  // Counted after Stop has joined the thread, when the number can no longer grow.
  picturesOfClosedStreams_ += stream_->picturesDecoded();
  stream_.reset();
}

bool VideoPlayer::PresentDueFrames() {
  std::unique_ptr<VideoFrame> newest;
  const auto showNewest = [&] {
    if (!newest) return;
    // Upload comes first, because the thread may overwrite the pixels as soon as the buffer is
    // given back.
    Upload(*newest);
    stream_->GiveBack(std::move(newest));
  };
  while (true) {
    if (!pending_) pending_ = NextFrame();
    if (!pending_ || pending_->time > clipTime_ + kTimeTolerance) break;
    if (pending_->kind == VideoFrame::Kind::Picture) {
      if (newest) stream_->GiveBack(std::move(newest));  // a picture already late is skipped
      newest = std::move(pending_);
      // Without skipping, one picture ends the update, even if the next is due as well.
      if (!skipOnDrop) break;
      continue;
    }
    if (pending_->kind == VideoFrame::Kind::Exhausted) {
      // The last picture has to be uploaded before pictureShown_ is tested, or a clip whose only
      // picture came in this update would be logged as undecodable.
      showNewest();
      if (!pictureShown_) {
        log::EngineLog::Write(log::LogKind::Error, "Video " + playingPath_ + " has no picture that decodes");
      }
      return false;
    }
    showNewest();
    // The length is copied out and the buffer returned before the handlers run, since a handler
    // may close the stream.
    const double clipLength = pending_->time;
    stream_->GiveBack(std::move(pending_));
    const VideoStream* playing = stream_.get();
    RaiseLoopPointReached();
    // A handler that stopped or restarted the player has decided what plays next.
    if (stream_.get() != playing || !playing_) return true;
    if (!looping_) return false;
    // The overshoot carries into the next pass: at 2.03 s in a 2 s clip, playback goes on at 0.03
    // s. The lower bound catches an end mark accepted slightly early through the tolerance.
    clipTime_ = std::max(0.0, clipTime_ - clipLength);
  }
  showNewest();
  return true;
}

std::unique_ptr<VideoFrame> VideoPlayer::NextFrame() {
  // Null means that nothing is ready yet, or that the wait ran out; the caller then keeps the
  // picture already on the target.
  return skipOnDrop ? stream_->TryTake() : stream_->Take(kDecoderWait);
}

void VideoPlayer::Upload(const VideoFrame& frame) {
  // Recorded even without a target, so playback progresses while nothing is drawn.
  frame_ = frame.index;
  pictureShown_ = true;
  if (!targetTexture_) return;
  const bool sameSize = targetTexture_->width() == frame.width && targetTexture_->height() == frame.height;
  if (sameSize && targetTexture_->UploadPixels(frame.rgba)) return;
  // A target resized since the clip was opened: the picture is scaled into it by a draw.
  if (!staging_ || staging_->width() != frame.width || staging_->height() != frame.height) {
    // The staging texture is kept between pictures and made anew only when the frame size changes.
    staging_ = render::Texture::Create("VideoFrame", frame.width, frame.height, render::TextureFormat::RGBA32);
    if (!staging_) return;
  }
  staging_->LoadRawTextureData(frame.rgba);
  staging_->Apply();
  render::Graphics::Blit(staging_, targetTexture_);
}

void VideoPlayer::RaiseLoopPointReached() {
  // A copy: a handler may subscribe or unsubscribe.
  const auto handlers = loopPointHandlers_;
  // A handler removed by an earlier one in this round is still called, as the copy holds it.
  for (const auto& [subscription, handler] : handlers) {
    if (handler) handler(*this);
  }
}

}  // namespace ashen::media
