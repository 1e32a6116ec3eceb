/*
 * Passes script calls on to the video player on the same object, and does nothing when there is
 * none. The calls that need the player get it from player(), which remembers it through a weak
 * reference. Start sets the texture size and subscribes to loop points, so it has to run before a
 * target is made; OnDestroy ends the subscription.
 */
#include "media/video_player_ext.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/media/video_player.h"
#include "platform/render/render_texture.h"
#include "resource/res_mgr.h"

namespace ashen {
namespace {

constexpr int kDepthStencilBits = 24;

std::string Lowered(std::string_view name) {
  std::string lowered(name);
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // a plain char can hold for bytes above 127.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

}  // namespace

void VideoPlayerExt::Start() {
  // Sizes set before Start are overwritten here; sizes set later are used by the next
  // CreateTexture.
  textureWidth = kTextureWidth;
  textureHeight = kTextureHeight;
  if (auto* found = player()) {
    // The callback holds this, so it must be removed before the component goes. It looks up
    // OnPlayEnd at each loop point, so a handler may be set or changed after Start.
    loopPointSubscription_ = found->AddLoopPointReached([this](media::VideoPlayer& ended) {
      if (OnPlayEnd) OnPlayEnd(&ended);
    });
  }
}

void VideoPlayerExt::OnDestroy() {
  // An id of 0 means that Start found no player and there is nothing to remove.
  if (auto* found = player(); found != nullptr && loopPointSubscription_ != 0) {
    found->RemoveLoopPointReached(loopPointSubscription_);
  }
  loopPointSubscription_ = 0;
  OnPlayEnd = nullptr;
}

media::VideoPlayer* VideoPlayerExt::player() {
  // The weak reference does not keep a destroyed player alive. Once it expires the object is
  // searched again, and a failed search is not remembered, so a player added later is found.
  if (auto known = player_.lock()) return known.get();
  auto* found = gameObject().GetComponent<media::VideoPlayer>();
  if (found != nullptr) player_ = found->weak<media::VideoPlayer>();
  return found;
}

std::shared_ptr<render::RenderTexture> VideoPlayerExt::CreateTexture(bool stencilSupport) const {
  auto texture = std::make_shared<render::RenderTexture>(textureWidth, textureHeight,
                                                         stencilSupport ? kDepthStencilBits : 0);
  texture->SetFilterMode(render::FilterMode::Bilinear);
  texture->SetWrapMode(render::TextureWrapMode::Clamp);
  return texture;
}

void VideoPlayerExt::SetTargetTexture(bool stencilSupport) {
  if (auto* found = player()) found->SetTargetTexture(CreateTexture(stencilSupport));
}

std::shared_ptr<render::RenderTexture> VideoPlayerExt::GetTargetTexture() {
  auto* found = player();
  return found != nullptr ? found->targetTexture() : nullptr;
}

void VideoPlayerExt::SetVideoClip(std::shared_ptr<media::VideoClip> clip) {
  if (auto* found = player()) found->SetClip(std::move(clip));
}

void VideoPlayerExt::LoadVideoClip(std::string_view name) {
  if (auto* found = player()) found->SetUrl(ResMgr::LoadVideoURL(Lowered(name)));
}

void VideoPlayerExt::UnloadVideoClip(std::string_view name) { ResMgr::UnloadObject(name); }

void VideoPlayerExt::PlayVideo() {
  if (auto* found = player()) found->Play();
}

void VideoPlayerExt::PauseVideo() {
  if (auto* found = player()) found->Pause();
}

void VideoPlayerExt::StopVideo() {
  if (auto* found = player()) found->Stop();
}

void VideoPlayerExt::ClearVideo() {
  if (auto target = GetTargetTexture()) target->Release();
}

}  // namespace ashen
