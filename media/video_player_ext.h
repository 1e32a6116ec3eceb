// The component scripts use to show a video in the interface: it drives the video player on its
// own object, makes the portrait-sized render texture the player draws into, and tells Lua when
// the clip reaches its end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/lua/class_info.h"

namespace ashen::render {
class RenderTexture;
}  // namespace ashen::render

namespace ashen::media {
class VideoClip;
class VideoPlayer;
}  // namespace ashen::media

namespace ashen {

class VideoPlayerExt : public engine::Component {
 public:
  static constexpr std::int32_t kTextureWidth = 750;
  static constexpr std::int32_t kTextureHeight = 1334;

  // Called with the player each time the clip reaches its end (each loop point).
  std::function<void(media::VideoPlayer*)> OnPlayEnd;
  std::int32_t textureWidth = 0;
  std::int32_t textureHeight = 0;

  // A new texture of the set size: 32-bit colour, a 24-bit depth and stencil buffer only when
  // asked, bilinear filtering, no mipmaps, clamped at the edges.
  std::shared_ptr<render::RenderTexture> CreateTexture(bool stencilSupport) const;
  void SetTargetTexture(bool stencilSupport);
  std::shared_ptr<render::RenderTexture> GetTargetTexture();
  void SetVideoClip(std::shared_ptr<media::VideoClip> clip);
  // The player's address becomes the video file the resource facade finds for the lower-cased name.
  void LoadVideoClip(std::string_view name);
  void UnloadVideoClip(std::string_view name);
  void PlayVideo();
  void PauseVideo();
  void StopVideo();
  // Frees the GPU copy of the player's target; the texture itself stays the target.
  void ClearVideo();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // The player on the same object, looked up on first use; null when there is none.
  media::VideoPlayer* player();

  std::weak_ptr<media::VideoPlayer> player_;
  std::uint64_t loopPointSubscription_ = 0;
};

// The Lua surface of VideoPlayerExt (video_player_ext_lua.cpp).
const lua::ClassInfo& LuaClassOf(const VideoPlayerExt*);

}  // namespace ashen
