// Client.AudioMgr.Instance: music, sounds and voices by name or id, volumes, banks, the
// language, suspend and resume.
#include "audio/audio_mgr.h"

#include "platform/lua/class_binding.h"

namespace ashen {
namespace {

using engine::GameObject;
using PlayingId = audio::PlayingId;
using AudioId = audio::AudioId;

// PlaySound has a default argument, and a pointer to a member function carries no defaults, so
// binding it directly would force scripts to pass the object. These four wrappers spell out each
// arity for names and ids, and the short ones leave obj at nullptr.
PlayingId SoundByName(AudioMgr& mgr, std::string_view name) { return mgr.PlaySound(name); }
PlayingId SoundByNameOn(AudioMgr& mgr, std::string_view name, GameObject* obj) { return mgr.PlaySound(name, obj); }
PlayingId SoundById(AudioMgr& mgr, AudioId id) { return mgr.PlaySound(id); }
PlayingId SoundByIdOn(AudioMgr& mgr, AudioId id, GameObject* obj) { return mgr.PlaySound(id, obj); }

}  // namespace

// The parameter is unnamed and never read: its type alone picks this overload, so a null AudioMgr
// pointer serves as well as a real one.
const lua::ClassInfo& LuaClassOf(const AudioMgr*) {
  // An overloaded method has no single address, so each form goes through lua::Pick with its exact
  // signature, and a signature changed in the header must be changed here too. The quoted names
  // are what scripts write, so renaming one breaks the scripts that use it. LoadBank lists three
  // forms; the id form has an empty body and returns nothing, while the two name forms return an
  // int.
  static constexpr lua::Member kMembers[] = {
      lua::StaticProperty<&AudioMgr::Instance>("Instance"),
      lua::Method<lua::Pick<PlayingId(std::string_view)>(&AudioMgr::PlayMusic),
                  lua::Pick<PlayingId(AudioId)>(&AudioMgr::PlayMusic)>("PlayMusic"),
      lua::Method<lua::Pick<PlayingId(std::string_view)>(&AudioMgr::StopMusic),
                  lua::Pick<PlayingId(AudioId)>(&AudioMgr::StopMusic)>("StopMusic"),
      lua::Method<&SoundByName, &SoundByNameOn, &SoundById, &SoundByIdOn>("PlaySound"),
      lua::Method<lua::Pick<PlayingId(std::string_view)>(&AudioMgr::PlayVoice),
                  lua::Pick<PlayingId(AudioId)>(&AudioMgr::PlayVoice)>("PlayVoice"),
      lua::Method<&AudioMgr::PauseMusic>("PauseMusic"),
      lua::Method<lua::Pick<void(std::string_view, float)>(&AudioMgr::SetGameVolume),
                  lua::Pick<void(AudioId, float)>(&AudioMgr::SetGameVolume)>("SetGameVolume"),
      lua::Method<&AudioMgr::SetVoiceVolume>("SetVoiceVolume"),
      lua::Method<&AudioMgr::SetMusicVolume>("SetMusicVolume"),
      lua::Method<&AudioMgr::SetSoundVolume>("SetSoundVolume"),
      lua::Method<&AudioMgr::StopAllSound>("StopAllSound"),
      lua::Method<&AudioMgr::AudioSuspend>("AudioSuspend"),
      lua::Method<&AudioMgr::AudioResume>("AudioResume"),
      lua::Method<lua::Pick<int(std::string_view)>(&AudioMgr::LoadBank),
                  lua::Pick<int(std::string_view, bool, bool)>(&AudioMgr::LoadBank),
                  lua::Pick<void(AudioId)>(&AudioMgr::LoadBank)>("LoadBank"),
      lua::Method<&AudioMgr::UnloadBank>("UnloadBank"),
      lua::Method<&AudioMgr::SetCurrentLanguage>("SetCurrentLanguage"),
      lua::Method<&AudioMgr::RefreshWwiseObjPos>("RefreshWwiseObjPos"),
      lua::Method<&AudioMgr::CleanAudios>("CleanAudios"),
      lua::Method<&AudioMgr::ResumeMusic>("ResumeMusic"),
      lua::Method<&AudioMgr::PauseAndDelayPlayMusic>("PauseAndDelayPlayMusic"),
      lua::Method<&AudioMgr::StopSound>("StopSound"),
      lua::Property<&AudioMgr::audiosFullPathAndFileNameMap>("audiosFullPathAndFileNameMap"),
  };
  // Both tables are static because the function hands out a reference that has to outlive the
  // call. Naming engine::Component as the base ties the class to the component type that AudioMgr
  // derives from.
  static constexpr lua::ClassInfo kClass = lua::DerivedClass<AudioMgr, engine::Component>("AudioMgr", kMembers);
  return kClass;
}

}  // namespace ashen
