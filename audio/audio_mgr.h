// AudioMgr: the component scripts call for music, sounds and voices (Client.AudioMgr.Instance);
// it forwards to WwiseMgr. The game component adds it beside itself at boot.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_types.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/lua/class_info.h"

namespace ashen {

class AudioMgr : public engine::Component {
 public:
  static AudioMgr* Instance();

  audio::PlayingId PlayMusic(std::string_view name);
  audio::PlayingId PlayMusic(audio::AudioId id);
  audio::PlayingId StopMusic(std::string_view name);
  audio::PlayingId StopMusic(audio::AudioId id);
  audio::PlayingId PlaySound(std::string_view name, engine::GameObject* obj = nullptr);
  audio::PlayingId PlaySound(audio::AudioId id, engine::GameObject* obj = nullptr);
  audio::PlayingId PlayVoice(std::string_view name);
  audio::PlayingId PlayVoice(audio::AudioId id);
  void PauseMusic();

  void SetGameVolume(std::string_view parameter, float value);
  void SetGameVolume(audio::AudioId parameter, float value);
  void SetVoiceVolume(audio::AudioId parameter, float volume);
  // The music volume is "Music_Volume", set globally; the sound volume is "Sound_Volume", set
  // on the sound emitter. The parameter id of the call is not used.
  void SetMusicVolume(audio::AudioId parameter, float volume);
  void SetSoundVolume(audio::AudioId parameter, float volume);
  // Everything everywhere, once the engine is started.
  void StopAllSound();
  void AudioSuspend();
  void AudioResume();

  int LoadBank(std::string_view name);
  int LoadBank(std::string_view name, bool decode, bool saveDecoded);
  void LoadBank(audio::AudioId) {}
  int UnloadBank(std::string_view name);
  bool SetCurrentLanguage(std::string_view language);
  void RefreshWwiseObjPos();
  void CleanAudios();

  void ResumeMusic() {}
  void PauseAndDelayPlayMusic(float) {}
  void StopSound(const audio::AudioClip*) {}

  const std::map<std::string, std::string>& audiosFullPathAndFileNameMap() const {
    return audiosFullPathAndFileNameMap_;
  }

 protected:
  void Awake() override;

 private:
  std::map<std::string, std::string> audiosFullPathAndFileNameMap_;
};

// The Lua surface (audio_mgr_lua.cpp).
const lua::ClassInfo& LuaClassOf(const AudioMgr*);

}  // namespace ashen
