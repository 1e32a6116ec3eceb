/*
 * Forwards volume changes to WwiseAPI, while states, switches and game parameters have their names
 * turned into ids and go to the engine that WwiseMgr owns, with the engine's result handed back as
 * a plain int.
 */
#include "audio/wwise_tool.h"

#include "audio/audio_object.h"
#include "audio/wwise_api.h"
#include "audio/wwise_mgr.h"

namespace ashen {
namespace {

// GetInst makes the manager when there is none and, unlike Instance(), returns it even while the
// engine is not started.
audio::AudioEngine& Engine() { return WwiseMgr::GetInst().engine(); }
int Code(audio::AudioResult result) { return static_cast<int>(result); }
// Null becomes kNoObject, which is how SetRTPCValue asks for the global value.
audio::GameObjectId IdOf(engine::GameObject* object) {
  return object != nullptr ? AudioObject::Of(*object).id() : audio::kNoObject;
}

}  // namespace

void WwiseTool::SetSoundVolume(float volume) { WwiseAPI::SetSoundVolume(volume); }
void WwiseTool::SetVoiceVolume(float volume) { WwiseAPI::SetVoiceVolume(volume); }
void WwiseTool::SetMusicVolume(float volume) { WwiseAPI::SetMusicVolume(volume); }

int WwiseTool::SetState(std::string_view group, std::string_view state) {
  return Code(Engine().SetState(audio::AudioIdOf(group), audio::AudioIdOf(state)));
}

int WwiseTool::SetSwitch(std::string_view group, std::string_view value, engine::GameObject* obj) {
  return Code(Engine().SetSwitch(audio::AudioIdOf(group), audio::AudioIdOf(value), IdOf(obj)));
}

int WwiseTool::SetRTPCValue(std::string_view name, float value, engine::GameObject* obj) {
  return Code(Engine().SetGameParameter(audio::AudioIdOf(name), value, IdOf(obj)));
}

}  // namespace ashen
