// Client.EAudioType as a table of named integers, and Client.VolumeParam's parameter names.
#include "audio/audio_enums.h"

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

// StaticProperty takes an address as its template argument. An enumerator has none, so each value
// gets a constant of its own.
constexpr EAudioType kMusic = EAudioType::Music;
constexpr EAudioType kVoice = EAudioType::Voice;
constexpr EAudioType kSound = EAudioType::Sound;

// The parameter names go through constants in the same way, so the text itself stays in
// VolumeParam.
constexpr const char* kSoundVolume = VolumeParam::SoundVolume;
constexpr const char* kVoiceVolume = VolumeParam::VoiceVolume;
constexpr const char* kMusicVolume = VolumeParam::MusicVolume;

}  // namespace

// Both tables are static, so the returned reference stays valid after the call.
const lua::ClassInfo& EAudioTypeLuaValues() {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&kMusic>("Music"),
      lua::StaticProperty<&kVoice>("Voice"),
      lua::StaticProperty<&kSound>("Sound"),
  };
  static constexpr lua::ClassInfo kClass{"EAudioType", kMembers};
  return kClass;
}

// The pointer has no name and is never read; its type alone selects this overload.
const lua::ClassInfo& LuaClassOf(const VolumeParam*) {
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&kSoundVolume>("SoundVolume"),
      lua::StaticProperty<&kVoiceVolume>("VoiceVolume"),
      lua::StaticProperty<&kMusicVolume>("MusicVolume"),
  };
  static constexpr lua::ClassInfo kClass{"VolumeParam", kMembers};
  return kClass;
}

}  // namespace ashen
