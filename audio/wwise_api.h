// WwiseAPI: the audio operations scripts call directly, as statics: bank paths and banks, events
// on objects, game parameters, switches, states, volumes, the language, suspend and wake. Events
// posted without an object go to its own default object (Init), else to the global object.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/audio_types.h"
#include "platform/engine/game_object.h"
#include "platform/lua/class_info.h"

namespace ashen {

class WwiseAPI {
 public:
  static constexpr int minVolume = 0;
  static constexpr int maxVolume = 100;

  static void Init(engine::GameObject* obj);
  static engine::GameObject* mGlobalObject();

  // The in-app bank folder: BundlesPathRelative + "SoundBanks" under the in-app content.
  static int SetBasePath();
  // The two bank folders in the document folder, created when missing.
  static void AddBasePath();
  static int AddRawBasePath(const std::string& path);

  static audio::PlayingId PostEvent(std::string_view name, engine::GameObject* obj = nullptr);
  static audio::PlayingId PostEvent(audio::AudioId id, engine::GameObject* obj = nullptr);
  static void PostEvents(engine::GameObject* obj, const std::optional<std::vector<std::string>>& events);

  static void SetObjectPosition(engine::GameObject* obj, const glm::vec3& position, const glm::vec3& forward,
                                const glm::vec3& up);
  static void SetObjectPosition(engine::GameObject* obj, const engine::Transform* transform);
  static void SetObjectPosition(engine::GameObject* obj, float x, float y, float z, float forwardX, float forwardY,
                                float forwardZ, float upX, float upY, float upZ);

  static void SetRTPCValue(std::string_view name, float value);
  static void SetRTPCValue(audio::AudioId id, float value);
  // Clamped to 0..100, set globally on "Sound_Volume", "Voice_Volume" and "Music_Volume".
  static void SetSoundVolume(float volume);
  static void SetVoiceVolume(float volume);
  static void SetMusicVolume(float volume);

  static audio::PlayingId StartVoicePlay();
  static audio::PlayingId EndVoicePlayEnd();
  static audio::PlayingId StartVoiceRecord();
  static audio::PlayingId EndVoiceRecord();
  // Mute and unmute the background music while the player's own music plays.
  static void CustomMusicStart();
  static void CustomMusicEnd();

  static int LoadBank(std::string_view name);
  static int LoadBank(std::string_view name, bool decode, bool saveDecoded);
  static void LoadBank(audio::AudioId) {}
  static int UnloadBank(std::string_view name);
  static void SetGameObjectOutputBusVolume(engine::GameObject* obj, engine::GameObject* listenerObj, float volume);

  static int SetSwitch(std::string_view group, std::string_view value, engine::GameObject* obj = nullptr);
  static int SetSwitch(audio::AudioId group, audio::AudioId value, engine::GameObject* obj = nullptr);
  static int SetState(std::string_view group, std::string_view state);
  static int SetState(audio::AudioId group, audio::AudioId state);
  static int SetCurrentLanguage(std::string_view language);
  static int AudioSuspend();
  static int AudioResume();
  static void CloseEngine();

 private:
  static engine::GameObject* defaultObject();
  static audio::PlayingId postOnDefault(const std::string& name);
};

// The Lua surface (wwise_api_lua.cpp).
const lua::ClassInfo& LuaClassOf(const WwiseAPI*);

}  // namespace ashen
