// The audio vocabulary scripts and the managers share: the three kinds of playback, and the
// names of the volume game parameters.
#pragma once

#include "platform/lua/class_info.h"

namespace ashen {

// Which emitter a kind of playback sounds on.
enum class EAudioType : int { Music = 0, Voice = 1, Sound = 2 };

class VolumeParam {
 public:
  static constexpr const char* SoundVolume = "Sound_Volume";
  static constexpr const char* VoiceVolume = "Voice_Volume";
  static constexpr const char* MusicVolume = "Music_Volume";
};

// The Lua surfaces (audio_enums_lua.cpp).
const lua::ClassInfo& EAudioTypeLuaValues();
const lua::ClassInfo& LuaClassOf(const VolumeParam*);

}  // namespace ashen
