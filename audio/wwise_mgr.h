// WwiseMgr: starts and stops the audio engine and owns the scene objects sounds play on: the
// global audio object "WwiseGlobalObj" (the default target of events posted without an object)
// and its three emitters for music, sounds and voices. The bootstrap starts it when the game
// component starts and again after a restart; AudioMgr and WwiseAPI reach the engine through it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_enums.h"
#include "audio/audio_init_settings.h"
#include "platform/audio/audio_engine.h"
#include "platform/engine/game_object.h"
#include "platform/gesture/gesture_event.h"

namespace ashen {

class CameraController;

class WwiseMgr {
 public:
  static constexpr int minVolume = 0;
  static constexpr int maxVolume = 100;
  // Fades asked for are clamped to this.
  static constexpr int kMaxFadeMs = 10000;
  // Listener ids of the three emitters, each hearing only itself.
  static constexpr audio::ListenerId kMusicListener = 1;
  static constexpr audio::ListenerId kSoundListener = 2;
  static constexpr audio::ListenerId kVoiceListener = 3;

  // BundlesPathRelative + "SoundBanks" under the in-app content: the engine's base path from
  // its start, so that the initialisation bank is found there, and the one SetBasePath sets.
  static std::filesystem::path InAppBankFolder();

  // The single instance, made on first use.
  static WwiseMgr& GetInst();
  // The instance while the engine is started, else null.
  static WwiseMgr* Instance();
  // The instance if one was made, else null (never makes one).
  static WwiseMgr* Existing();

  WwiseMgr();
  ~WwiseMgr();
  WwiseMgr(const WwiseMgr&) = delete;
  WwiseMgr& operator=(const WwiseMgr&) = delete;

  void InitWwise();
  void DisposeWwise();
  // Unloads and reloads the initialisation bank.
  void Reload();
  // A ready-made global object, used by InitWwise instead of building one.
  void SetGlobalObject(engine::GameObject* object);

  // The playing id, or 0 when nothing was posted (an empty name, an id of 0, no object).
  audio::PlayingId PostEvent(std::string_view name, engine::GameObject* obj = nullptr);
  audio::PlayingId PostEvent(audio::AudioId id, engine::GameObject* obj = nullptr);
  audio::PlayingId PlaySound(std::string_view name, engine::GameObject* obj = nullptr);
  audio::PlayingId PlaySound(audio::AudioId id, engine::GameObject* obj = nullptr);
  // Posts on obj or the global object; onEnd runs once when the event ends.
  audio::PlayingId PlaySound(std::string_view name, std::function<void()> onEnd, engine::GameObject* obj = nullptr);
  audio::PlayingId PlayVoice(std::string_view name, engine::GameObject* obj = nullptr);
  audio::PlayingId PlayVoice(audio::AudioId id, engine::GameObject* obj = nullptr);
  // On the music emitter, whatever obj is; stopping music posts the stop event the caller names.
  audio::PlayingId PlayMusic(std::string_view name, engine::GameObject* obj = nullptr);
  audio::PlayingId PlayMusic(audio::AudioId id, engine::GameObject* obj = nullptr);
  audio::PlayingId StopMusic(std::string_view name, engine::GameObject* obj = nullptr);
  audio::PlayingId StopMusic(audio::AudioId id, engine::GameObject* obj = nullptr);

  // Stops what the event plays on obj (or the global object), fading over fadeMs (0..10000).
  int StopSound(std::string_view name, engine::GameObject* obj, int fadeMs, int curve);
  int StopSound(audio::AudioId id, engine::GameObject* obj, int fadeMs, int curve);
  // Posts "Stop_All_Sound" on the global object.
  audio::PlayingId StopSound();
  int StopVoice(std::string_view name, engine::GameObject* obj, int fadeMs);
  // Posts "Stop_Voice_Dialogue" on obj or the global object.
  audio::PlayingId StopVoice(engine::GameObject* obj = nullptr);
  // 0 stops, 1 pauses, 2 resumes what the event plays on obj.
  void SetSoundAction(std::string_view name, engine::GameObject* obj, int state);
  // Everything on obj, or everything everywhere without one.
  void StopAllSound(engine::GameObject* obj = nullptr);
  void AudioPause();
  void PauseMusic() {}

  void SetGameVolume(std::string_view parameter, float value);
  void SetGameVolume(audio::AudioId parameter, float value);
  // On the emitter of the type; any other type sets the parameter globally.
  void SetEmitterVolume(audio::AudioId parameter, int type, float value);
  void SetEmitterVolume(std::string_view parameter, EAudioType type, float value);
  // From obj to the listener's object, volume 0..100 (100 is the full level).
  void SetGameObjectOutputBusVolume(engine::GameObject* obj, engine::GameObject* listener, float volume);
  void SetGameObjectPosition(engine::GameObject* obj, const engine::Transform* transform);
  void AddDefaultAudioListener(engine::GameObject* obj);
  int LoadBank(std::string_view name);
  // Moves the global object along the followed camera's view, twice the camera's height out.
  // With the map camera controller found at the start, that is its active virtual camera.
  void RefreshWwiseObjPos();
  bool CheckAndLoadBank(std::string_view) const { return true; }
  void LoadBankFromPack(std::string_view, const std::function<void()>&) {}

  // The camera whose view the global object follows (the map camera's virtual camera); the map
  // camera controller's pinch and drag events call RefreshWwiseObjPos.
  void SetFollowedCamera(const engine::Transform* camera);
  // Terminates the engine; events post nothing until the next start.
  void CloseEngine();
  // Tests and the frame: renders what the mix owes for this much time on the stepped output
  // and runs the finished callbacks.
  void RenderFrame(double seconds);

  audio::AudioEngine& engine() { return engine_; }
  // How many times the engine was started, so objects registered with an older start know it.
  std::uint64_t engineStarts() const { return engineStarts_; }
  engine::GameObject* mGlobalObject() const { return globalObject_.lock().get(); }
  engine::GameObject* mMusicEmitter() const { return musicEmitter_.lock().get(); }
  engine::GameObject* mSoundEmitter() const { return soundEmitter_.lock().get(); }
  engine::GameObject* mVoiceEmitter() const { return voiceEmitter_.lock().get(); }
  const std::vector<std::string>& mLoadBankList() const { return mLoadBankList_; }
  const AudioInitSettings& initSettings() const { return settings_; }

 private:
  void buildGlobalObject();
  // Follows the map camera controller's virtual camera and moves with its pinches and drags.
  void followCameraController();
  void unfollowCameraController();
  void createMissingEmitters();
  std::weak_ptr<engine::GameObject> createEmitter(std::string name, audio::ListenerId listener);
  void startEngine();
  std::shared_ptr<audio::WavCapture> capture();
  void loadInitBank();
  engine::GameObject* emitterOf(int type) const;
  audio::PlayingId post(std::string_view name, engine::GameObject* target, audio::EventCallback callback = {});
  audio::PlayingId post(audio::AudioId id, engine::GameObject* target);
  int stop(audio::AudioId event, engine::GameObject* obj, int fadeMs, audio::FadeCurve curve);
  audio::GameObjectId idOf(engine::GameObject* object);

  std::shared_ptr<audio::WavCapture> capture_;
  audio::AudioEngine engine_;
  std::uint64_t engineStarts_ = 0;
  // On the stepped output the mix is rendered a frame's time at a time, carrying the fraction.
  bool stepped_ = false;
  double owedFrames_ = 0.0;
  AudioInitSettings settings_;
  std::weak_ptr<engine::GameObject> globalObject_;
  std::weak_ptr<engine::GameObject> musicEmitter_, soundEmitter_, voiceEmitter_;
  std::weak_ptr<const engine::Transform> camera_;
  std::weak_ptr<CameraController> controller_;
  gesture::GestureEvent::Token pinchToken_ = 0;
  gesture::GestureEvent::Token dragToken_ = 0;
  std::vector<std::string> mLoadBankList_;
};

}  // namespace ashen
