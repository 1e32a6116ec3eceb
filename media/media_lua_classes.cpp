/*
 * Lists the media types that Lua can reach, as a static table with one class-description function
 * per type; a new type needs an entry.
 */
#include "media/media_lua_classes.h"

#include "media/video_player_ext.h"
#include "platform/lua/stack.h"
#include "platform/media/video_clip.h"
#include "platform/media/video_player.h"

namespace ashen {

lua::ClassList MediaLuaClasses() {
  static constexpr lua::ClassOfFunction kClasses[] = {
      &lua::ClassOf<media::VideoClip>,
      &lua::ClassOf<media::VideoPlayer>,
      &lua::ClassOf<VideoPlayerExt>,
  };
  return kClasses;
}

}  // namespace ashen
