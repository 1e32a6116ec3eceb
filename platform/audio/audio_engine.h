// The interactive audio engine as the game's audio managers use it, on the main thread: banks,
// events posted on game objects, switches, states, game parameters, listeners and buses. What
// plays is mixed by the Mixer on the audio thread; the engine sends it commands and reads its
// notices back in RenderAudio, where end-of-event and marker callbacks run.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/audio_files.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_types.h"
#include "platform/audio/mixer.h"
#include "platform/audio/pcm_media.h"
#include "platform/audio/sound_bank.h"

namespace ashen::audio {

enum class CallbackType : std::uint8_t { EndOfEvent, Marker };

struct CallbackInfo {
  CallbackType type = CallbackType::EndOfEvent;
  PlayingId playingId = 0;
  AudioId eventId = kInvalidId;
  GameObjectId object = kNoObject;
  std::string_view label;  // markers
};

using EventCallback = std::function<void(const CallbackInfo&)>;

struct AudioSettings {
  // Device: the SDL2 device when it opens, else the null device, each on its own thread.
  // Stepped: nothing renders until Step is called, on the thread that calls it.
  enum class Output : std::uint8_t { Device, Stepped };
  Output output = Output::Device;
  // When set, everything rendered is also written to this WAV file.
  std::filesystem::path captureFile;
  // Instead of captureFile: a capture its owner keeps open, so that engines started one after
  // another (a restart) write one file.
  std::shared_ptr<WavCapture> capture;
  std::string language = "English(US)";
  PanningRule panning = PanningRule::Speakers;
  // Random containers draw from a generator with this seed, so a run can be repeated.
  std::uint32_t randomSeed = 1;
  // Where bank paths are looked up and banks and media read; null: the file system.
  std::shared_ptr<const AudioFiles> files;
};

class AudioEngine {
 public:
  AudioEngine() = default;
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  AudioResult Init(const AudioSettings& settings);
  // Stops the output and forgets banks, objects and everything playing. Init may follow.
  void Term();
  bool initialised() const { return mixer_ != nullptr; }
  // "sdl", "null" or "stepped".
  std::string outputName() const;

  // Banks are looked for as <path>/<name>.json, the base path first, then the added paths in
  // the order they were added.
  AudioResult SetBasePath(const std::filesystem::path& path);
  AudioResult AddBasePath(const std::filesystem::path& path);
  // Picks the folder of voice media for banks loaded from now on.
  AudioResult SetCurrentLanguage(std::string_view language);
  AudioResult LoadBank(std::string_view name);
  // Stops what the bank's sounds are playing and forgets the bank.
  AudioResult UnloadBank(std::string_view name);
  void UnloadAllBanks();
  bool bankLoaded(std::string_view name) const;

  AudioResult RegisterGameObject(GameObjectId object, std::string_view name);
  AudioResult UnregisterGameObject(GameObjectId object);
  AudioResult SetPosition(GameObjectId object, const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);
  // Makes the object a listener. Emitters without listeners of their own hear every default one.
  AudioResult AddListener(GameObjectId object, ListenerId listener, bool isDefault);
  // The listeners (by listener id) the emitter is heard through; empty goes back to the defaults.
  AudioResult SetListeners(GameObjectId emitter, const std::vector<ListenerId>& listeners);
  // The linear gain from the emitter to one listener's object (1 unless set).
  AudioResult SetOutputBusVolume(GameObjectId emitter, GameObjectId listenerObject, float gain);
  void SetPanningRule(PanningRule rule);

  // Runs the event's actions on the object and returns the playing id, or 0 when it posted
  // nothing. The callback gets the event's end (once, when its last voice ends) and its markers.
  PlayingId PostEvent(AudioId event, GameObjectId object, EventCallback callback = {});
  PlayingId PostEvent(std::string_view event, GameObjectId object, EventCallback callback = {});
  // Stops, pauses or resumes what the event plays on the object (every object for kNoObject),
  // or only what one posting plays when playingId is given.
  AudioResult ExecuteActionOnEvent(AudioId event, EventAction action, GameObjectId object, std::uint32_t fadeMs,
                                   FadeCurve curve, PlayingId playingId = 0);
  // Stops everything on the object, or everywhere for kNoObject.
  void StopAll(GameObjectId object = kNoObject);

  // A switch for one object; for kNoObject, the value of every object without its own.
  AudioResult SetSwitch(AudioId group, AudioId value, GameObjectId object);
  AudioResult SetState(AudioId group, AudioId state);
  // A game parameter for one object, or globally for kNoObject; clamped to its range.
  AudioResult SetGameParameter(AudioId parameter, float value, GameObjectId object = kNoObject);
  void MuteBackgroundMusic(bool mute);

  // Suspend silences the mix and holds every voice where it is; WakeUp goes on from there.
  AudioResult Suspend();
  AudioResult WakeUp();

  // Main thread, once a frame: reads the mixer's notices and runs the callbacks they finish.
  void RenderAudio();
  // Stepped output only: renders this many frames on the calling thread (the audio thread
  // while it runs) and returns how many it rendered.
  std::size_t Step(std::size_t frames);

  // How many voices are playing as far as the main thread has heard.
  std::size_t voiceCount() const;

 private:
  struct LoadedSound {
    SoundDescription description;
    std::shared_ptr<const PcmMedia> media;
    std::vector<std::uint32_t> markerFrames;
  };

  struct Bank {
    BankDescription description;
    std::vector<std::shared_ptr<const LoadedSound>> sounds;
  };

  struct GameObject {
    std::string name;
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec3 up{0.0f, 1.0f, 0.0f};
    std::optional<ListenerId> listener;
    bool defaultListener = false;
    std::vector<ListenerId> listeners;
    std::unordered_map<GameObjectId, float> busVolumes;
    std::unordered_map<AudioId, AudioId> switches;
    std::unordered_map<AudioId, float> parameters;
  };

  struct Voice {
    bool live = false;
    std::shared_ptr<const LoadedSound> sound;
    AudioId target = kInvalidId;
    PlayingId playing = 0;
    AudioId event = kInvalidId;
    GameObjectId object = kNoObject;
    VoiceGains sent;
  };

  struct Playing {
    AudioId event = kInvalidId;
    GameObjectId object = kNoObject;
    EventCallback callback;
    std::size_t liveVoices = 0;
  };

  void Render(std::span<float> out);
  const AudioFiles& files() const { return settings_.files ? *settings_.files : AudioFiles::Disk(); }
  std::optional<std::filesystem::path> FindBank(std::string_view name) const;
  std::shared_ptr<Bank> ReadBank(const std::filesystem::path& file, std::string& problem) const;
  void Index(const std::shared_ptr<Bank>& bank);
  void Unindex(const Bank& bank);
  GameObject* FindObject(GameObjectId object);

  void RunAction(const ActionDescription& action, PlayingId playing, AudioId event, GameObjectId object);
  void Play(AudioId node, AudioId target, PlayingId playing, AudioId event, GameObjectId object, int depth);
  AudioId PickChild(const ContainerDescription& container, GameObjectId object);
  void StartVoice(const std::shared_ptr<const LoadedSound>& sound, AudioId target, PlayingId playing, AudioId event,
                  GameObjectId object);
  void ApplyToVoices(const std::function<bool(const Voice&)>& which, EventAction action, std::uint32_t fadeMs,
                     FadeCurve curve);
  void Fade(std::uint16_t voice, EventAction action, std::uint32_t fadeMs, FadeCurve curve);
  void UpdateGains();
  void UpdateGainsOf(GameObjectId object);
  VoiceGains GainsOf(const Voice& voice) const;
  float ParameterValue(AudioId parameter, GameObjectId object) const;
  float BindingsDb(const std::vector<ParameterBinding>& bindings, ParameterTarget target, GameObjectId object) const;
  float BusChainDb(AudioId bus, GameObjectId object, bool& muted) const;
  void VoiceEnded(std::uint16_t voice, std::vector<std::pair<EventCallback, CallbackInfo>>& calls);

  AudioSettings settings_;
  std::unique_ptr<Mixer> mixer_;
  std::shared_ptr<WavCapture> capture_;
  std::unique_ptr<PlaybackDevice> device_;
  std::vector<float> stepBuffer_;

  std::optional<std::filesystem::path> basePath_;
  std::vector<std::filesystem::path> addedPaths_;
  std::map<std::string, std::shared_ptr<Bank>, std::less<>> banks_;

  // What the loaded banks define, by id.
  std::unordered_map<AudioId, const EventDescription*> events_;
  std::unordered_map<AudioId, std::shared_ptr<const LoadedSound>> sounds_;
  std::unordered_map<AudioId, const ContainerDescription*> containers_;
  std::unordered_map<AudioId, const BusDescription*> buses_;
  std::unordered_map<AudioId, const GroupDescription*> switchGroups_;
  std::unordered_map<AudioId, const GroupDescription*> stateGroups_;
  std::unordered_map<AudioId, const GameParameterDescription*> parameters_;
  std::unordered_map<AudioId, const AttenuationDescription*> attenuations_;

  std::unordered_map<GameObjectId, GameObject> objects_;
  std::unordered_map<AudioId, AudioId> globalSwitches_;
  std::unordered_map<AudioId, AudioId> states_;
  std::unordered_map<AudioId, float> globalParameters_;
  std::unordered_map<AudioId, std::size_t> sequenceSteps_;
  std::mt19937 random_;
  bool backgroundMusicMuted_ = false;

  std::vector<Voice> voices_;
  std::vector<std::uint16_t> freeVoices_;
  std::unordered_map<PlayingId, Playing> playing_;
  std::vector<PlayingId> endedWithoutVoices_;
  PlayingId nextPlaying_ = 1;
};

}  // namespace ashen::audio
