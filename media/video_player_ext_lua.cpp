// Client.VideoPlayerExt: the video component as scripts drive it.
#include "media/video_player_ext.h"

#include "platform/lua/class_binding.h"
#include "platform/media/video_clip.h"
#include "platform/media/video_player.h"
#include "platform/render/render_texture.h"

namespace ashen {
namespace {

// The handler crosses into C++ as a callable: scripts set it (or clear it with nil) and read nil.
std::monostate OnPlayEndSeen(const VideoPlayerExt&) { return {}; }
// The new handler takes effect at the next loop point without a new subscription, because the
// callback made in Start reads OnPlayEnd each time it runs. An empty handler is skipped there.
void SetOnPlayEnd(VideoPlayerExt& ext, std::function<void(media::VideoPlayer*)> handler) {
  ext.OnPlayEnd = std::move(handler);
}

}  // namespace

// The unnamed pointer only selects this overload by its type and is not read, so no VideoPlayerExt
// has to exist to ask for the description.
const lua::ClassInfo& LuaClassOf(const VideoPlayerExt*) {
  // The quoted names are what scripts write, so changing one breaks the scripts that use it, while
  // a C++ member can be renamed behind its entry.
  static constexpr lua::Member kMembers[] = {
      lua::Property<&OnPlayEndSeen, &SetOnPlayEnd>("OnPlayEnd"),
      lua::Property<&VideoPlayerExt::textureWidth>("textureWidth"),
      lua::Property<&VideoPlayerExt::textureHeight>("textureHeight"),
      lua::Method<&VideoPlayerExt::CreateTexture>("CreateTexture"),
      lua::Method<&VideoPlayerExt::SetTargetTexture>("SetTargetTexture"),
      lua::Method<&VideoPlayerExt::GetTargetTexture>("GetTargetTexture"),
      lua::Method<&VideoPlayerExt::SetVideoClip>("SetVideoClip"),
      lua::Method<&VideoPlayerExt::LoadVideoClip>("LoadVideoClip"),
      lua::Method<&VideoPlayerExt::UnloadVideoClip>("UnloadVideoClip"),
      lua::Method<&VideoPlayerExt::PlayVideo>("PlayVideo"),
      lua::Method<&VideoPlayerExt::PauseVideo>("PauseVideo"),
      lua::Method<&VideoPlayerExt::StopVideo>("StopVideo"),
      lua::Method<&VideoPlayerExt::ClearVideo>("ClearVideo"),
  };
  // Both tables are static because the returned reference has to outlive the call.
  static constexpr lua::ClassInfo kClass =
      lua::DerivedClass<VideoPlayerExt, engine::Component>("VideoPlayerExt", kMembers);
  return kClass;
}

}  // namespace ashen
