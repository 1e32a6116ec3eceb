/*
 * Passes a component's audio calls on to the shared WwiseMgr, with a few going straight to
 * WwiseAPI. It keeps almost no state of its own: a weak registration made in Awake, and a map that
 * is only cleared here.
 */
#include "audio/audio_mgr.h"

#include "audio/audio_enums.h"
#include "audio/audio_state.h"
#include "audio/wwise_api.h"
#include "audio/wwise_mgr.h"

namespace ashen {
namespace {

WwiseMgr& Mgr() { return WwiseMgr::GetInst(); }

}  // namespace

// Null before the first Awake and once the component is gone. The temporary lock ends with this
// call, so the pointer does not keep the component alive.
AudioMgr* AudioMgr::Instance() { return audioState().audioMgr.lock().get(); }

void AudioMgr::Awake() {
  // The latest component to awake replaces the one registered before.
  audioState().audioMgr = weak<AudioMgr>();
  audiosFullPathAndFileNameMap_.clear();
}

audio::PlayingId AudioMgr::PlayMusic(std::string_view name) { return Mgr().PlayMusic(name); }
audio::PlayingId AudioMgr::PlayMusic(audio::AudioId id) { return Mgr().PlayMusic(id); }
audio::PlayingId AudioMgr::StopMusic(std::string_view name) { return Mgr().StopMusic(name); }
audio::PlayingId AudioMgr::StopMusic(audio::AudioId id) { return Mgr().StopMusic(id); }
audio::PlayingId AudioMgr::PlaySound(std::string_view name, engine::GameObject* obj) {
  return Mgr().PlaySound(name, obj);
}
audio::PlayingId AudioMgr::PlaySound(audio::AudioId id, engine::GameObject* obj) { return Mgr().PlaySound(id, obj); }
audio::PlayingId AudioMgr::PlayVoice(std::string_view name) { return Mgr().PlayVoice(name); }
audio::PlayingId AudioMgr::PlayVoice(audio::AudioId id) { return Mgr().PlayVoice(id); }
void AudioMgr::PauseMusic() { Mgr().PauseMusic(); }

void AudioMgr::SetGameVolume(std::string_view parameter, float value) { Mgr().SetGameVolume(parameter, value); }
void AudioMgr::SetGameVolume(audio::AudioId parameter, float value) { Mgr().SetGameVolume(parameter, value); }
void AudioMgr::SetVoiceVolume(audio::AudioId parameter, float volume) {
  Mgr().SetEmitterVolume(parameter, static_cast<int>(EAudioType::Voice), volume);
}
// The given id is ignored: music volume goes out as a game-wide parameter, not on an emitter.
void AudioMgr::SetMusicVolume(audio::AudioId, float volume) { Mgr().SetGameVolume(VolumeParam::MusicVolume, volume); }
void AudioMgr::SetSoundVolume(audio::AudioId, float volume) {
  // Ignores the id as well, but sets the value on the Sound emitter; SetVoiceVolume is the one
  // that uses its id.
  Mgr().SetEmitterVolume(VolumeParam::SoundVolume, EAudioType::Sound, volume);
}

void AudioMgr::StopAllSound() {
  // Asks Instance() first, so with no manager there is nothing to stop and the call does nothing.
  if (WwiseMgr::Instance() != nullptr) Mgr().StopAllSound();
}
void AudioMgr::AudioSuspend() { WwiseAPI::AudioSuspend(); }
void AudioMgr::AudioResume() { WwiseAPI::AudioResume(); }

int AudioMgr::LoadBank(std::string_view name) { return Mgr().LoadBank(name); }
int AudioMgr::LoadBank(std::string_view name, bool decode, bool saveDecoded) {
  // Goes past the manager, unlike the overload that takes just a name.
  return WwiseAPI::LoadBank(name, decode, saveDecoded);
}
int AudioMgr::UnloadBank(std::string_view name) { return WwiseAPI::UnloadBank(name); }
bool AudioMgr::SetCurrentLanguage(std::string_view language) {
  // Reduces the result code to a bool, so callers cannot tell one failure from another.
  return WwiseAPI::SetCurrentLanguage(language) == static_cast<int>(audio::AudioResult::Success);
}
void AudioMgr::RefreshWwiseObjPos() { Mgr().RefreshWwiseObjPos(); }
void AudioMgr::CleanAudios() { audiosFullPathAndFileNameMap_.clear(); }

}  // namespace ashen
