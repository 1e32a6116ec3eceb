/*
 * Passes static audio calls on to the single WwiseMgr and its engine, keeping nothing here: the
 * default object and the event names live in audioState. Names are either handed on as text or
 * hashed to ids first, and engine results come back as plain integers. Reaching the manager
 * through GetInst creates it when there is none but does not start its engine, which takes
 * WwiseMgr::InitWwise.
 */
#include "audio/wwise_api.h"

#include <algorithm>

#include "audio/audio_enums.h"
#include "audio/audio_object.h"
#include "audio/audio_state.h"
#include "audio/wwise_mgr.h"
#include "base/log.h"
#include "platform/fs/update_files.h"
#include "resource/resource_module.h"

namespace ashen {
namespace {

constexpr int kFailure = static_cast<int>(audio::AudioResult::Failure);

// The engine is a part of the manager, so the reference is good for as long as audioState holds
// that manager. Fetch it per call instead of storing it.
audio::AudioEngine& Engine() { return WwiseMgr::GetInst().engine(); }
int Code(audio::AudioResult result) { return static_cast<int>(result); }

// 150 becomes 100 and -5 becomes 0, while 50 passes unchanged.
float ClampedVolume(float volume) {
  return std::clamp(volume, static_cast<float>(WwiseAPI::minVolume), static_cast<float>(WwiseAPI::maxVolume));
}

audio::GameObjectId IdOf(engine::GameObject* object) {
  return object != nullptr ? AudioObject::Of(*object).id() : audio::kNoObject;
}

}  // namespace

// Held weakly, so the scene may destroy the object at any time. Null clears it, and the manager's
// global object takes over again.
void WwiseAPI::Init(engine::GameObject* obj) {
  audioState().apiGlobalObject = obj != nullptr ? obj->weak_from_this() : std::weak_ptr<engine::GameObject>();
}

engine::GameObject* WwiseAPI::mGlobalObject() { return audioState().apiGlobalObject.lock().get(); }

// Null when neither object exists. Posting then yields playing id 0, and SetSwitch returns the
// failure code.
engine::GameObject* WwiseAPI::defaultObject() {
  if (engine::GameObject* own = mGlobalObject()) return own;
  return WwiseMgr::GetInst().mGlobalObject();
}

// ---- bank paths and banks

int WwiseAPI::SetBasePath() {
  const auto path = WwiseMgr::InAppBankFolder();
  const audio::AudioResult result = Engine().SetBasePath(path);
  if (result != audio::AudioResult::Success) {
    Log::Error("SetBasePath failed: result {0}, path {1}", Code(result), path.string());
  }
  return Code(result);
}

void WwiseAPI::AddBasePath() {
  // The folder names are appended without a separator, so BundlesPathRelative has to end in a
  // slash.
  const std::string bundles = ResourceModule::GetAppDataPath() + "/" + ResourceModule::BundlesPathRelative();
  AddRawBasePath(bundles + "dynamicres/soundbanks");
  AddRawBasePath(bundles + "SoundBanks/" + ResourceModule::GetBuildPlatformName());
}

int WwiseAPI::AddRawBasePath(const std::string& path) {
  const std::error_code created = ResourceModule::DocumentFiles().CreateFolders(path);
  // A folder that cannot be created is reported as a failure without asking the engine to add it.
  const audio::AudioResult result = created ? audio::AudioResult::Failure : Engine().AddBasePath(path);
  if (result != audio::AudioResult::Success) Log::Error("AddBasePath failed: result {0}, path {1}", Code(result), path);
  return Code(result);
}

int WwiseAPI::LoadBank(std::string_view name) {
  if (name.empty()) return kFailure;
  return WwiseMgr::GetInst().LoadBank(name);
}

int WwiseAPI::LoadBank(std::string_view name, bool, bool) { return WwiseMgr::GetInst().LoadBank(name); }

int WwiseAPI::UnloadBank(std::string_view name) {
  if (name.empty()) return kFailure;
  return Code(Engine().UnloadBank(name));
}

// ---- events

audio::PlayingId WwiseAPI::PostEvent(std::string_view name, engine::GameObject* obj) {
  // The default is resolved before the manager sees the call. Passing null on would land on the
  // manager's global object and skip the one set by Init.
  return WwiseMgr::GetInst().PostEvent(name, obj != nullptr ? obj : defaultObject());
}

audio::PlayingId WwiseAPI::PostEvent(audio::AudioId id, engine::GameObject* obj) {
  return WwiseMgr::GetInst().PostEvent(id, obj != nullptr ? obj : defaultObject());
}

void WwiseAPI::PostEvents(engine::GameObject* obj, const std::optional<std::vector<std::string>>& events) {
  // Does nothing outside a run, between DisposeWwise and the next InitWwise for example, or when
  // the list is absent. Playing ids are dropped, and an event that fails does not stop those after
  // it.
  if (WwiseMgr::Instance() == nullptr || !events) return;
  for (const std::string& event : *events) PostEvent(event, obj);
}

// The name is read from audioState at the time of the call, so an event name changed by a script
// counts from the next call on.
audio::PlayingId WwiseAPI::postOnDefault(const std::string& name) { return PostEvent(name, defaultObject()); }

audio::PlayingId WwiseAPI::StartVoicePlay() { return postOnDefault(audioState().VoicePlayStart); }
audio::PlayingId WwiseAPI::EndVoicePlayEnd() { return postOnDefault(audioState().VoicePlayEnd); }
audio::PlayingId WwiseAPI::StartVoiceRecord() { return postOnDefault(audioState().VoiceRecordStart); }
audio::PlayingId WwiseAPI::EndVoiceRecord() { return postOnDefault(audioState().VoiceRecordEnd); }

// ---- positions

void WwiseAPI::SetObjectPosition(engine::GameObject* obj, const glm::vec3& position, const glm::vec3& forward,
                                 const glm::vec3& up) {
  if (obj != nullptr) AudioObject::Of(*obj).Place(position, forward, up);
}

void WwiseAPI::SetObjectPosition(engine::GameObject* obj, const engine::Transform* transform) {
  WwiseMgr::GetInst().SetGameObjectPosition(obj, transform);
}

void WwiseAPI::SetObjectPosition(engine::GameObject* obj, float x, float y, float z, float forwardX, float forwardY,
                                 float forwardZ, float upX, float upY, float upZ) {
  SetObjectPosition(obj, {x, y, z}, {forwardX, forwardY, forwardZ}, {upX, upY, upZ});
}

// ---- game parameters and volumes

void WwiseAPI::SetRTPCValue(std::string_view name, float value) { SetRTPCValue(audio::AudioIdOf(name), value); }
// No object is passed and nothing is clamped here. The three volume setters below clamp before
// they call this.
void WwiseAPI::SetRTPCValue(audio::AudioId id, float value) { Engine().SetGameParameter(id, value); }

void WwiseAPI::SetSoundVolume(float volume) { SetRTPCValue(VolumeParam::SoundVolume, ClampedVolume(volume)); }
void WwiseAPI::SetVoiceVolume(float volume) { SetRTPCValue(VolumeParam::VoiceVolume, ClampedVolume(volume)); }
void WwiseAPI::SetMusicVolume(float volume) { SetRTPCValue(VolumeParam::MusicVolume, ClampedVolume(volume)); }

void WwiseAPI::CustomMusicStart() { Engine().MuteBackgroundMusic(true); }
void WwiseAPI::CustomMusicEnd() { Engine().MuteBackgroundMusic(false); }

void WwiseAPI::SetGameObjectOutputBusVolume(engine::GameObject* obj, engine::GameObject* listenerObj, float volume) {
  WwiseMgr::GetInst().SetGameObjectOutputBusVolume(obj, listenerObj, volume);
}

// ---- switches, states, language, engine

int WwiseAPI::SetSwitch(std::string_view group, std::string_view value, engine::GameObject* obj) {
  if (group.empty() || value.empty()) {
    // The message says that no switch parameter was passed. The tests count this exact text.
    Log::Error("没有传Switch参数");
    return kFailure;
  }
  return SetSwitch(audio::AudioIdOf(group), audio::AudioIdOf(value), obj);
}

int WwiseAPI::SetSwitch(audio::AudioId group, audio::AudioId value, engine::GameObject* obj) {
  engine::GameObject* target = obj != nullptr ? obj : defaultObject();
  // Fails here rather than handing the engine kNoObject as the target of the switch.
  if (target == nullptr) return kFailure;
  return Code(Engine().SetSwitch(group, value, IdOf(target)));
}

int WwiseAPI::SetState(std::string_view group, std::string_view state) {
  return SetState(audio::AudioIdOf(group), audio::AudioIdOf(state));
}
int WwiseAPI::SetState(audio::AudioId group, audio::AudioId state) { return Code(Engine().SetState(group, state)); }

int WwiseAPI::SetCurrentLanguage(std::string_view language) {
  if (language.empty()) return kFailure;
  return Code(Engine().SetCurrentLanguage(language));
}

int WwiseAPI::AudioSuspend() { return Code(Engine().Suspend()); }
int WwiseAPI::AudioResume() { return Code(Engine().WakeUp()); }
void WwiseAPI::CloseEngine() { WwiseMgr::GetInst().CloseEngine(); }

}  // namespace ashen
