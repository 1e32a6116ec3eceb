// Client.WwiseAPI: the engine's operations as statics, name and id forms side by side, and the
// event names scripts may change (Client.WwiseAPI.SoundOn = "My_Sound_On").
#include "audio/wwise_api.h"

#include "audio/audio_state.h"
#include "platform/lua/class_binding.h"
#include "platform/lua/geometry_stack.h"

namespace ashen {
namespace {

using engine::GameObject;
using PlayingId = audio::PlayingId;
using AudioId = audio::AudioId;

// The member table takes these constants by address as template arguments, which needs static
// storage. The values come from the class, so scripts read the same range that the volume setters
// clamp to.
constexpr int kMinVolume = WwiseAPI::minVolume;
constexpr int kMaxVolume = WwiseAPI::maxVolume;

// A function pointer does not carry default arguments, so a call with the name alone needs a
// function of its own. The four Post functions spell out name or id, with or without an object,
// and are bound together as "PostEvent".
PlayingId PostName(std::string_view name) { return WwiseAPI::PostEvent(name); }
// A null object is still accepted and ends at the default object, the same as PostName.
PlayingId PostNameOn(std::string_view name, GameObject* obj) { return WwiseAPI::PostEvent(name, obj); }
PlayingId PostId(AudioId id) { return WwiseAPI::PostEvent(id); }
PlayingId PostIdOn(AudioId id, GameObject* obj) { return WwiseAPI::PostEvent(id, obj); }
// The switch functions follow the same pattern: one for each mix of name or id, with and without
// an object.
int SwitchByName(std::string_view group, std::string_view value) { return WwiseAPI::SetSwitch(group, value); }
int SwitchByNameOn(std::string_view group, std::string_view value, GameObject* obj) {
  return WwiseAPI::SetSwitch(group, value, obj);
}
// The id forms go straight to the engine call, so the check for an empty group or value, and its
// log message, apply to the name forms alone.
int SwitchById(AudioId group, AudioId value) { return WwiseAPI::SetSwitch(group, value); }
int SwitchByIdOn(AudioId group, AudioId value, GameObject* obj) { return WwiseAPI::SetSwitch(group, value, obj); }

using Vec3 = const glm::vec3&;

}  // namespace

// The parameter has no name and is not read. Its type alone selects this overload, so a null
// WwiseAPI pointer is enough to ask for the class description.
const lua::ClassInfo& LuaClassOf(const WwiseAPI*) {
  // Static, because the class description refers to this table after the function has returned.
  // Pick names the exact signature where a method is overloaded, since its bare address would be
  // ambiguous. A StaticField joins audioState with a member pointer, so a script that assigns
  // VoicePlayStart changes the very string StartVoicePlay posts. A new overload has to be added to
  // its entry here before scripts can reach it.
  static constexpr lua::Member kMembers[] = {
      lua::Function<&WwiseAPI::Init>("Init"),
      lua::StaticProperty<&WwiseAPI::mGlobalObject>("mGlobalObject"),
      lua::StaticProperty<&kMinVolume>("minVolume"),
      lua::StaticProperty<&kMaxVolume>("maxVolume"),
      lua::StaticField<&audioState, &AudioState::SoundOn>("SoundOn"),
      lua::StaticField<&audioState, &AudioState::SoundOff>("SoundOff"),
      lua::StaticField<&audioState, &AudioState::VoiceOn>("VoiceOn"),
      lua::StaticField<&audioState, &AudioState::VoiceOff>("VoiceOff"),
      lua::StaticField<&audioState, &AudioState::MusicOn>("MusicOn"),
      lua::StaticField<&audioState, &AudioState::MusicOff>("MusicOff"),
      lua::StaticField<&audioState, &AudioState::VoicePlayStart>("VoicePlayStart"),
      lua::StaticField<&audioState, &AudioState::VoicePlayEnd>("VoicePlayEnd"),
      lua::StaticField<&audioState, &AudioState::VoiceRecordStart>("VoiceRecordStart"),
      lua::StaticField<&audioState, &AudioState::VoiceRecordEnd>("VoiceRecordEnd"),
      lua::Function<&WwiseAPI::SetBasePath>("SetBasePath"),
      lua::Function<&WwiseAPI::AddBasePath>("AddBasePath"),
      lua::Function<&WwiseAPI::AddRawBasePath>("AddRawBasePath"),
      lua::Function<&PostName, &PostNameOn, &PostId, &PostIdOn>("PostEvent"),
      lua::Function<&WwiseAPI::PostEvents>("PostEvents"),
      lua::Function<lua::Pick<void(GameObject*, Vec3, Vec3, Vec3)>(&WwiseAPI::SetObjectPosition),
                    lua::Pick<void(GameObject*, const engine::Transform*)>(&WwiseAPI::SetObjectPosition),
                    lua::Pick<void(GameObject*, float, float, float, float, float, float, float, float, float)>(
                        &WwiseAPI::SetObjectPosition)>("SetObjectPosition"),
      lua::Function<lua::Pick<void(std::string_view, float)>(&WwiseAPI::SetRTPCValue),
                    lua::Pick<void(AudioId, float)>(&WwiseAPI::SetRTPCValue)>("SetRTPCValue"),
      lua::Function<&WwiseAPI::SetSoundVolume>("SetSoundVolume"),
      lua::Function<&WwiseAPI::SetVoiceVolume>("SetVoiceVolume"),
      lua::Function<&WwiseAPI::SetMusicVolume>("SetMusicVolume"),
      lua::Function<&WwiseAPI::StartVoicePlay>("StartVoicePlay"),
      lua::Function<&WwiseAPI::EndVoicePlayEnd>("EndVoicePlayEnd"),
      lua::Function<&WwiseAPI::StartVoiceRecord>("StartVoiceRecord"),
      lua::Function<&WwiseAPI::EndVoiceRecord>("EndVoiceRecord"),
      lua::Function<&WwiseAPI::CustomMusicStart>("CustomMusicStart"),
      lua::Function<&WwiseAPI::CustomMusicEnd>("CustomMusicEnd"),
      lua::Function<lua::Pick<int(std::string_view)>(&WwiseAPI::LoadBank),
                    lua::Pick<int(std::string_view, bool, bool)>(&WwiseAPI::LoadBank),
                    lua::Pick<void(AudioId)>(&WwiseAPI::LoadBank)>("LoadBank"),
      lua::Function<&WwiseAPI::UnloadBank>("UnloadBank"),
      lua::Function<&WwiseAPI::SetGameObjectOutputBusVolume>("SetGameObjectOutputBusVolume"),
      lua::Function<&SwitchByName, &SwitchByNameOn, &SwitchById, &SwitchByIdOn>("SetSwitch"),
      lua::Function<lua::Pick<int(std::string_view, std::string_view)>(&WwiseAPI::SetState),
                    lua::Pick<int(AudioId, AudioId)>(&WwiseAPI::SetState)>("SetState"),
      lua::Function<&WwiseAPI::SetCurrentLanguage>("SetCurrentLanguage"),
      lua::Function<&WwiseAPI::AudioSuspend>("AudioSuspend"),
      lua::Function<&WwiseAPI::AudioResume>("AudioResume"),
      lua::Function<&WwiseAPI::CloseEngine>("CloseEngine"),
  };
  // Built at compile time and returned by reference, so each call hands out the same description.
  static constexpr lua::ClassInfo kClass{"WwiseAPI", kMembers};
  return kClass;
}

}  // namespace ashen
