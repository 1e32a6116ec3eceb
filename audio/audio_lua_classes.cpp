/*
 * Gathers the audio classes' Lua descriptions in one list, stored as functions, so building the
 * table does not call any of them.
 */
#include "audio/audio_lua_classes.h"

#include "audio/audio_enums.h"
#include "audio/audio_mgr.h"
#include "audio/wwise_api.h"
#include "audio/wwise_tool.h"
#include "platform/lua/stack.h"

namespace ashen {

lua::ClassList AudioLuaClasses() {
  static constexpr lua::ClassOfFunction kClasses[] = {
      &EAudioTypeLuaValues,
      &lua::ClassOf<VolumeParam>,
      &lua::ClassOf<AudioMgr>,
      &lua::ClassOf<WwiseAPI>,
      &lua::ClassOf<WwiseTool>,
  };
  return kClasses;
}

}  // namespace ashen
