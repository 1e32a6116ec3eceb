/*
 * Runs the audio engine and the scene objects that sound plays on. InitWwise starts the engine,
 * puts three emitters under a global object, adds the bank folders and loads the init bank;
 * DisposeWwise undoes this, and the same manager can then start again. In between, a component on
 * the global object calls RenderFrame once a frame, while the play and stop calls pick a target
 * object and pass its id to the engine. audioState holds both the manager itself and Instance,
 * which is set only during a run. Scene objects and cameras are held weakly, so their pointers are
 * checked before use.
 */
#include "audio/wwise_mgr.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/audio_object.h"
#include "audio/audio_state.h"
#include "audio/content_audio_files.h"
#include "audio/wwise_api.h"
#include "base/log.h"
#include "camera/camera_controller.h"
#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "resource/resource_module.h"

namespace ashen {
namespace {

// This and the next name are events posted like others, so they take effect only if a loaded bank
// has them.
constexpr std::string_view kStopAllSound = "Stop_All_Sound";
constexpr std::string_view kStopVoiceDialogue = "Stop_Voice_Dialogue";
constexpr std::string_view kCameraParent = "CameraGroup/innerCamera";
constexpr std::string_view kCameraControllerObject = "CameraController";

// Drives the engine once a frame from the global object: the mix owed on the stepped output,
// then the callbacks of what ended. Real time, so a frozen game (a restart) still ends sounds.
class AudioFrame final : public engine::Component {
 protected:
  void LateUpdate() override {
    // Existing rather than GetInst, so that a late frame does not create a new manager.
    if (WwiseMgr* mgr = WwiseMgr::Existing()) mgr->RenderFrame(engine::Engine::Current().time().unscaledDeltaTime());
  }
};

std::optional<std::string> SettingsBesideTheBanks(const audio::AudioFiles& files, std::string_view name) {
  const auto bytes = files.Read(WwiseMgr::InAppBankFolder() / name, kMaxAudioSettingsBytes);
  // No value means the file could not be read. An empty file gives an empty string instead.
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

audio::FadeCurve CurveOf(int curve) {
  // Script values outside the enum become Linear. The check relies on Constant being the last
  // curve, so one added after it would also turn into Linear until this bound is moved.
  if (curve < 0 || curve > static_cast<int>(audio::FadeCurve::Constant)) return audio::FadeCurve::Linear;
  return static_cast<audio::FadeCurve>(curve);
}

// Clamped before the cast, because -1 cast directly would become 4294967295 ms. A fade of 20000 ms
// becomes 10000, and a negative one becomes 0, an immediate stop.
std::uint32_t ClampedFade(int fadeMs) { return static_cast<std::uint32_t>(std::clamp(fadeMs, 0, WwiseMgr::kMaxFadeMs)); }

int Code(audio::AudioResult result) { return static_cast<int>(result); }
constexpr int kFailure = static_cast<int>(audio::AudioResult::Failure);

}  // namespace

// Creates the manager on first use, with its engine not yet started. audioState owns it, so
// callers must not delete it.
WwiseMgr& WwiseMgr::GetInst() {
  auto& held = audioState().wwiseMgr;
  if (!held) held = std::make_unique<WwiseMgr>();
  return *held;
}

std::filesystem::path WwiseMgr::InAppBankFolder() {
  return engine::Application::streamingAssetsPath() / (ResourceModule::BundlesPathRelative() + "SoundBanks");
}

// Null before InitWwise and after DisposeWwise, even though the manager may exist. Use Existing to
// ask for the manager whether or not it is running.
WwiseMgr* WwiseMgr::Instance() { return audioState().Instance; }
WwiseMgr* WwiseMgr::Existing() { return audioState().wwiseMgr.get(); }

WwiseMgr::WwiseMgr() = default;
// The scene objects belong to their scene; only the engine goes with the manager.
WwiseMgr::~WwiseMgr() = default;

// ---- start and stop

void WwiseMgr::InitWwise() {
  AudioState& state = audioState();
  // A second start is ignored. Instance also stays set if the engine fails to start, so another
  // attempt needs DisposeWwise first.
  if (state.Instance != nullptr) return;
  state.Instance = this;
  // An object handed in through SetGlobalObject gets the engine and whichever emitters it lacks,
  // but is not tied to the camera controller.
  if (mGlobalObject() != nullptr) {
    startEngine();
    createMissingEmitters();
  } else {
    buildGlobalObject();
  }
  // The bank is loaded by name alone, so the folders have to be added first.
  WwiseAPI::AddBasePath();
  loadInitBank();
}

void WwiseMgr::buildGlobalObject() {
  engine::GameObject* parent = engine::GameObject::Find(kCameraParent);
  globalObject_ = engine::GameObject::Create("WwiseGlobalObj", parent);
  // Needs globalObject_ to be set already, as startEngine adds its frame component there without a
  // null check.
  startEngine();
  engine_.SetPanningRule(audio::PanningRule::Speakers);
  createMissingEmitters();
  followCameraController();
}

void WwiseMgr::followCameraController() {
  engine::GameObject* rig = engine::GameObject::Find(kCameraControllerObject);
  CameraController* controller = rig != nullptr ? rig->GetComponent<CameraController>() : nullptr;
  // Without a controller the global object stays where it was created until SetFollowedCamera is
  // given a camera and RefreshWwiseObjPos runs.
  if (controller == nullptr) return;
  controller_ = controller->weak<CameraController>();
  SetFollowedCamera(controller->Transform());
  // Through the running instance rather than this one: the controller may outlive the manager.
  const auto refresh = [](const gesture::Gesture&) {
    if (WwiseMgr* mgr = WwiseMgr::Instance()) mgr->RefreshWwiseObjPos();
  };
  // The tokens are kept because unfollowCameraController needs them to unsubscribe. Without that,
  // a restart would leave the old subscriptions beside the new ones.
  pinchToken_ = controller->PinchListeners().Subscribe(refresh);
  dragToken_ = controller->DragListeners().Subscribe(refresh);
}

void WwiseMgr::unfollowCameraController() {
  // If the controller is already gone, there is nothing left to unsubscribe from. Clearing the
  // pointer and tokens makes a second call harmless.
  if (const auto controller = controller_.lock()) {
    controller->PinchListeners().Unsubscribe(pinchToken_);
    controller->DragListeners().Unsubscribe(dragToken_);
  }
  controller_.reset();
  pinchToken_ = dragToken_ = 0;
}

void WwiseMgr::startEngine() {
  engine::GameObject* global = mGlobalObject();
  // Done before the early return, so a new global object gets its frame driver even while the
  // engine is already running. The lookup prevents a second driver on the same object, which would
  // advance a stepped mix twice per frame.
  if (global->GetComponent<AudioFrame>() == nullptr) global->AddComponent<AudioFrame>();
  if (engine_.initialised()) return;
  const auto files = std::make_shared<ContentAudioFiles>();
  settings_ = LoadAudioInitSettings(ResourceModule::GetBuildPlatformName(),
                                    [&](std::string_view name) { return SettingsBesideTheBanks(*files, name); });
  audio::AudioSettings settings;
  settings.capture = capture();
  // A capture follows the engine clock, so that it holds what a run played however fast it ran.
  settings.output = settings.capture ? audio::AudioSettings::Output::Stepped : audio::AudioSettings::Output::Device;
  settings.language = settings_.language;
  settings.randomSeed = settings_.randomSeed;
  settings.files = files;
  // After a failed start engineStarts_ is unchanged and the engine stays uninitialised, which
  // makes loadInitBank and RenderFrame do nothing.
  if (engine_.Init(settings) != audio::AudioResult::Success) return;
  engine_.SetBasePath(InAppBankFolder());
  ++engineStarts_;
  stepped_ = settings.output == audio::AudioSettings::Output::Stepped;
  // A fraction of a frame left from the last run must not count towards this one.
  owedFrames_ = 0.0;
  Log::Info("Audio engine started on the {0} output", engine_.outputName());
}

// Opened at the first start and kept by the manager, so that a restart goes on writing the same
// file instead of starting it anew.
std::shared_ptr<audio::WavCapture> WwiseMgr::capture() {
  const std::filesystem::path& file = engine::Application::audioCaptureFile();
  if (file.empty()) return nullptr;
  // Opens a file when there is none yet, when the path has changed, or when the last attempt
  // failed. Otherwise the open capture is reused.
  if (!capture_ || capture_->file() != file) {
    capture_ = audio::WavCapture::Open(file);
    if (!capture_) Log::Error("The audio capture {0} cannot be written; the mix goes to the sound device", file.string());
  }
  return capture_;
}

// Emitters are checked one by one, so those that exist are kept. After a dispose their weak
// pointers are empty, as the emitters went with the global object, and all three are made again.
void WwiseMgr::createMissingEmitters() {
  if (mMusicEmitter() == nullptr) musicEmitter_ = createEmitter("MusicEmitter", kMusicListener);
  if (mSoundEmitter() == nullptr) soundEmitter_ = createEmitter("SoundEmitter", kSoundListener);
  if (mVoiceEmitter() == nullptr) voiceEmitter_ = createEmitter("VoiceEmitter", kVoiceListener);
}

std::weak_ptr<engine::GameObject> WwiseMgr::createEmitter(std::string name, audio::ListenerId listener) {
  engine::GameObject* global = mGlobalObject();
  if (global == nullptr || name.empty()) return {};
  auto emitter = engine::GameObject::Create(std::move(name), global);
  // The emitter is its own listener, so SetGameObjectOutputBusVolume may be given the same emitter
  // as both source and listener.
  AudioObject::Of(*emitter).MakeListener(listener, true, true);
  // Returned weakly: the global object, as the parent, keeps the emitter alive once this local
  // pointer is gone.
  return emitter;
}

void WwiseMgr::loadInitBank() {
  if (engine_.initialised()) engine_.LoadBank(settings_.initBank);
}

// Uses the bank name from the last engine start, as the settings file is not read again.
void WwiseMgr::Reload() {
  engine_.UnloadBank(settings_.initBank);
  loadInitBank();
}

void WwiseMgr::DisposeWwise() {
  // Unsubscribing comes first, so that no gesture moves the global object while it is being taken
  // down.
  unfollowCameraController();
  camera_.reset();
  engine_.UnloadAllBanks();
  audioState().Instance = nullptr;
  // Takes the emitters and the frame component with it. This also destroys an object that was
  // handed in through SetGlobalObject.
  if (engine::GameObject* global = mGlobalObject()) engine::GameObject::DestroyImmediate(global);
  globalObject_.reset();
  // The next start builds the engine anew: no voice, callback or registration outlives a run.
  engine_.Term();
}

// Ends the engine alone. Instance and the scene objects remain, so InitWwise does nothing until
// DisposeWwise has run.
void WwiseMgr::CloseEngine() { engine_.Term(); }

// Call this before InitWwise, which builds its own object when none is set.
void WwiseMgr::SetGlobalObject(engine::GameObject* object) {
  globalObject_ = object != nullptr ? object->weak_from_this() : std::weak_ptr<engine::GameObject>();
}

void WwiseMgr::RenderFrame(double seconds) {
  if (!engine_.initialised()) return;
  if (stepped_) {
    // Rounding each frame on its own would let the mix drift from the clock, so the fraction is
    // carried over. With 0.6 frames owed and 480.7 more due, 481 are stepped and 0.3 stays owed.
    // Negative time counts as zero, since a negative value must not reach the unsigned cast.
    owedFrames_ += std::max(0.0, seconds) * audio::kMixRate;
    const double whole = std::floor(owedFrames_);
    owedFrames_ -= whole;
    engine_.Step(static_cast<std::size_t>(whole));
  }
  // Runs on both outputs; on the device output nothing is stepped before it.
  engine_.RenderAudio();
}

// ---- posting

audio::GameObjectId WwiseMgr::idOf(engine::GameObject* object) {
  return object != nullptr ? AudioObject::Of(*object).id() : audio::kNoObject;
}

audio::PlayingId WwiseMgr::post(std::string_view name, engine::GameObject* target, audio::EventCallback callback) {
  // An empty name or a missing target gives playing id 0 without a log entry. Emitters do not
  // exist before InitWwise, so their defaults end here too.
  if (name.empty() || target == nullptr) return 0;
  // Logged before the engine answers, so posts that fail show up as well. The tests look for this
  // text, including the missing space before GameObj.
  Log::Debug("PostEvent:{0}GameObj:{1}", name, target->name());
  return engine_.PostEvent(name, idOf(target), std::move(callback));
}

audio::PlayingId WwiseMgr::post(audio::AudioId id, engine::GameObject* target) {
  if (id == audio::kInvalidId || target == nullptr) return 0;
  return engine_.PostEvent(id, idOf(target));
}

audio::PlayingId WwiseMgr::PostEvent(std::string_view name, engine::GameObject* obj) {
  return post(name, obj != nullptr ? obj : mGlobalObject());
}
audio::PlayingId WwiseMgr::PostEvent(audio::AudioId id, engine::GameObject* obj) {
  return post(id, obj != nullptr ? obj : mGlobalObject());
}
audio::PlayingId WwiseMgr::PlaySound(std::string_view name, engine::GameObject* obj) {
  return post(name, obj != nullptr ? obj : mSoundEmitter());
}
audio::PlayingId WwiseMgr::PlaySound(audio::AudioId id, engine::GameObject* obj) {
  return post(id, obj != nullptr ? obj : mSoundEmitter());
}
audio::PlayingId WwiseMgr::PlayVoice(std::string_view name, engine::GameObject* obj) {
  return post(name, obj != nullptr ? obj : mVoiceEmitter());
}
audio::PlayingId WwiseMgr::PlayVoice(audio::AudioId id, engine::GameObject* obj) {
  return post(id, obj != nullptr ? obj : mVoiceEmitter());
}
// The object argument is ignored. Music plays on the music emitter, so the event given to
// StopMusic reaches the same object.
audio::PlayingId WwiseMgr::PlayMusic(std::string_view name, engine::GameObject*) { return post(name, mMusicEmitter()); }
audio::PlayingId WwiseMgr::PlayMusic(audio::AudioId id, engine::GameObject*) { return post(id, mMusicEmitter()); }
// Posts the event the caller names, so ending the music is up to what that event does in the bank.
audio::PlayingId WwiseMgr::StopMusic(std::string_view name, engine::GameObject*) { return post(name, mMusicEmitter()); }
audio::PlayingId WwiseMgr::StopMusic(audio::AudioId id, engine::GameObject*) { return post(id, mMusicEmitter()); }

audio::PlayingId WwiseMgr::PlaySound(std::string_view name, std::function<void()> onEnd, engine::GameObject* obj) {
  // The name is copied because the view may no longer be valid when the callback runs, long after
  // this call has returned.
  auto callback = [onEnd = std::move(onEnd), event = std::string(name)](const audio::CallbackInfo& info) {
    // A marker inside the sound is logged and is not its end. Other callback types count as the
    // end.
    if (info.type == audio::CallbackType::Marker) {
      Log::Info("{0}", std::string(info.label));
      return;
    }
    if (!onEnd) return;
    // A failing script callback is the script's fault; the engine's dispatch goes on.
    try {
      onEnd();
    } catch (const std::exception& error) {
      Log::Error("The end callback of {0} failed: {1}", event, std::string(error.what()));
    }
  };
  // The default here is the global object, while the PlaySound forms without a callback use the
  // sound emitter.
  return post(name, obj != nullptr ? obj : mGlobalObject(), std::move(callback));
}

// ---- actions

int WwiseMgr::stop(audio::AudioId event, engine::GameObject* obj, int fadeMs, audio::FadeCurve curve) {
  // The stop is aimed at one object. A sound started by PlaySound(name) on the sound emitter
  // therefore needs that emitter passed in, as the default here is the global object.
  engine::GameObject* target = obj != nullptr ? obj : mGlobalObject();
  if (event == audio::kInvalidId || target == nullptr) return kFailure;
  return Code(engine_.ExecuteActionOnEvent(event, audio::EventAction::Stop, idOf(target), ClampedFade(fadeMs), curve));
}

int WwiseMgr::StopSound(std::string_view name, engine::GameObject* obj, int fadeMs, int curve) {
  // Tested before hashing, as stop sees just the id and cannot tell that the name was empty.
  if (name.empty()) return kFailure;
  return stop(audio::AudioIdOf(name), obj, fadeMs, CurveOf(curve));
}
int WwiseMgr::StopSound(audio::AudioId id, engine::GameObject* obj, int fadeMs, int curve) {
  return stop(id, obj, fadeMs, CurveOf(curve));
}
// Returns a playing id, where 0 means nothing was posted. The forms with a name or id return a
// result code instead, 1 for success and 2 for failure.
audio::PlayingId WwiseMgr::StopSound() { return post(kStopAllSound, mGlobalObject()); }

int WwiseMgr::StopVoice(std::string_view name, engine::GameObject* obj, int fadeMs) {
  if (name.empty()) return kFailure;
  return stop(audio::AudioIdOf(name), obj, fadeMs, audio::FadeCurve::Linear);
}
audio::PlayingId WwiseMgr::StopVoice(engine::GameObject* obj) {
  return post(kStopVoiceDialogue, obj != nullptr ? obj : mGlobalObject());
}

void WwiseMgr::SetSoundAction(std::string_view name, engine::GameObject* obj, int state) {
  // The order is the script's numbering: 0 stops, 1 pauses, 2 resumes.
  static constexpr audio::EventAction kActions[] = {audio::EventAction::Stop, audio::EventAction::Pause,
                                                    audio::EventAction::Resume};
  engine::GameObject* target = obj != nullptr ? obj : mGlobalObject();
  const bool known = state >= 0 && state < static_cast<int>(std::size(kActions));
  // The range check has to stay first, because it keeps a state such as 7 from indexing past the
  // table.
  const bool done = known && !name.empty() && target != nullptr &&
                    engine_.ExecuteActionOnEvent(audio::AudioIdOf(name), kActions[state], idOf(target), 0,
                                                 audio::FadeCurve::Linear) == audio::AudioResult::Success;
  if (!done) Log::Error("SetSoundAction failed: event {0}, state {1}", std::string(name), state);
}

void WwiseMgr::StopAllSound(engine::GameObject* obj) {
  // Null means everything in the engine here, not the global object as in the other calls.
  if (obj == nullptr) {
    engine_.StopAll();
  } else {
    engine_.StopAll(idOf(obj));
  }
}

void WwiseMgr::AudioPause() { engine_.Suspend(); }

// ---- game parameters, buses, positions

void WwiseMgr::SetGameVolume(std::string_view parameter, float value) {
  SetGameVolume(audio::AudioIdOf(parameter), value);
}
// Not clamped, unlike the volume setters of WwiseAPI: 150 reaches the engine as 150.
void WwiseMgr::SetGameVolume(audio::AudioId parameter, float value) { engine_.SetGameParameter(parameter, value); }

engine::GameObject* WwiseMgr::emitterOf(int type) const {
  switch (static_cast<EAudioType>(type)) {
    case EAudioType::Music:
      return mMusicEmitter();
    case EAudioType::Voice:
      return mVoiceEmitter();
    case EAudioType::Sound:
      return mSoundEmitter();
  }
  // Reached by a number that is no EAudioType. SetEmitterVolume then sets the parameter without an
  // object.
  return nullptr;
}

void WwiseMgr::SetEmitterVolume(audio::AudioId parameter, int type, float value) {
  engine::GameObject* emitter = emitterOf(type);
  engine_.SetGameParameter(parameter, value, emitter != nullptr ? idOf(emitter) : audio::kNoObject);
}
void WwiseMgr::SetEmitterVolume(std::string_view parameter, EAudioType type, float value) {
  SetEmitterVolume(audio::AudioIdOf(parameter), static_cast<int>(type), value);
}

void WwiseMgr::SetGameObjectOutputBusVolume(engine::GameObject* obj, engine::GameObject* listener, float volume) {
  if (obj == nullptr || listener == nullptr) return;
  // Scales 0..100 to 0..1: 50 gives 0.5, 250 gives 1 and -3 gives 0.
  const float level = std::clamp(volume, static_cast<float>(minVolume), static_cast<float>(maxVolume)) / maxVolume;
  engine_.SetOutputBusVolume(idOf(obj), idOf(listener), level);
}

void WwiseMgr::SetGameObjectPosition(engine::GameObject* obj, const engine::Transform* transform) {
  if (obj == nullptr || transform == nullptr) return;
  const glm::quat rotation = transform->rotation();
  // Forward is the local z axis and up the local y axis, so an unrotated transform faces (0, 0,
  // 1).
  AudioObject::Of(*obj).Place(transform->position(), rotation * glm::vec3(0, 0, 1), rotation * glm::vec3(0, 1, 0));
}

void WwiseMgr::AddDefaultAudioListener(engine::GameObject* obj) {
  // Listener 0 is apart from the emitters' own listeners, which use ids 1 to 3.
  if (obj != nullptr) AudioObject::Of(*obj).MakeListener(0, true, false);
}

int WwiseMgr::LoadBank(std::string_view name) { return Code(engine_.LoadBank(name)); }

// ---- following the camera

void WwiseMgr::SetFollowedCamera(const engine::Transform* camera) {
  // Held weakly, so a destroyed camera just stops the following. Null does the same.
  camera_ = camera != nullptr ? camera->weak_from_this() : std::weak_ptr<const engine::Transform>();
}

void WwiseMgr::RefreshWwiseObjPos() {
  // Lua cuts between the controller's two virtual cameras by their priorities: follow the active one.
  if (const auto controller = controller_.lock()) SetFollowedCamera(controller->Transform());
  const auto camera = camera_.lock();
  engine::GameObject* global = mGlobalObject();
  if (!camera || global == nullptr) return;
  const glm::vec3 position = camera->position();
  const glm::vec3 forward = camera->rotation() * glm::vec3(0, 0, 1);
  // The distance grows with the camera's height. From a height of 10, looking 30 degrees down, 20
  // along the view drops by 10 and lands at y = 0. The emitters are children and move along; the
  // rotation is left alone.
  global->transform().SetPosition(position + forward * (2.0f * position.y));
}

}  // namespace ashen
