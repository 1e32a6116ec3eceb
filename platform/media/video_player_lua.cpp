// The Lua surface of the video player and its clips: what scripts read of a player handed to them
// and the controls they may use directly.
#include "platform/media/video_clip.h"
#include "platform/media/video_player.h"
#include "platform/render/render_texture.h"

#include "platform/lua/class_binding.h"

namespace ashen::media {

const lua::ClassInfo& LuaClassOf(const VideoClip*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&VideoClip::name>("name"),
      lua::Property<&VideoClip::originalPath>("originalPath"),
  };
  static constexpr lua::ClassInfo kClass{"VideoClip", kMembers};
  return kClass;
}

const lua::ClassInfo& LuaClassOf(const VideoPlayer*) {
  static constexpr lua::Member kMembers[] = {
      lua::Property<&VideoPlayer::url, &VideoPlayer::SetUrl>("url"),
      lua::Property<&VideoPlayer::clip, &VideoPlayer::SetClip>("clip"),
      lua::Property<&VideoPlayer::targetTexture, &VideoPlayer::SetTargetTexture>("targetTexture"),
      lua::Property<&VideoPlayer::isLooping, &VideoPlayer::SetLooping>("isLooping"),
      lua::Property<&VideoPlayer::isPlaying>("isPlaying"),
      lua::Property<&VideoPlayer::isPaused>("isPaused"),
      lua::Property<&VideoPlayer::frame>("frame"),
      lua::Property<&VideoPlayer::time>("time"),
      lua::Method<&VideoPlayer::Play>("Play"),
      lua::Method<&VideoPlayer::Pause>("Pause"),
      lua::Method<&VideoPlayer::Stop>("Stop"),
  };
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<VideoPlayer, engine::Component>("VideoPlayer", kMembers);
  return kClass;
}

}  // namespace ashen::media
