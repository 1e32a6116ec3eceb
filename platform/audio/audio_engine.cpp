/*
 * Turns events of loaded banks into voices and steers the mixer that renders them. Init comes
 * first, then banks are loaded and objects registered, after which PostEvent can run an event's
 * actions. Actions and setters reach the mixer as commands: start, fade or new gains. Sound is
 * rendered by the device's callback or by Step. Ended voices and markers return as notices that
 * RenderAudio collects, so it has to be called regularly, or voices are not freed and callbacks do
 * not run. The lookup maps point into the banks and must be cleared of a bank before it goes.
 */
#include "platform/audio/audio_engine.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <system_error>
#include <utility>

#include "platform/audio/pcm_media.h"
#include "platform/log/engine_log.h"

namespace ashen::audio {
namespace {

constexpr std::uintmax_t kMaxBankBytes = 4u << 20;
// Bounds both nested containers and chains of parent buses, so a bank whose entries refer to each
// other in a circle still comes to an end.
constexpr int kMaxNesting = 8;
// Has to stay within 16 bits, because StartVoice passes the marker count to the mixer as a
// std::uint16_t.
constexpr std::size_t kMaxMarkers = 1024;
constexpr std::size_t kStepFrames = 1024;
// An integer division: fades last exactly as long as asked when kMixRate is a multiple of 1000, as
// 48000 would give 48.
constexpr std::uint32_t kFramesPerMs = kMixRate / 1000;
constexpr float kSilentDb = -96.0f;

void LogError(const std::string& text) { log::EngineLog::Write(log::LogKind::Error, "AudioEngine: " + text); }

// 0 dB gives 1 and -20 dB gives 0.1. Levels at or below kSilentDb become exactly zero instead of a
// tiny remainder.
float GainOfDb(float db) { return db <= kSilentDb ? 0.0f : std::pow(10.0f, db / 20.0f); }

std::string IdText(AudioId id) { return std::to_string(id); }

// The panning of a direction given in the listener's frame (x to the right): -1 left, 1 right.
// Speakers stand at 30 degrees either side, so anything further out plays from one speaker
// alone; headphones spread the whole half circle across the two ears.
float PanOf(const glm::vec3& toEmitter, const glm::vec3& right, PanningRule rule) {
  const float distance = glm::length(toEmitter);
  // An emitter at the listener's own place has no direction; it plays centred, and the division
  // below is avoided.
  if (distance < 1e-6f) return 0.0f;
  const float side = glm::dot(toEmitter / distance, right);
  const float spread = rule == PanningRule::Speakers ? 0.5f : 1.0f;  // sin 30 degrees, sin 90 degrees
  // An emitter 45 degrees to the right has a side of 0.707: speakers clamp it to 1, headphones
  // keep 0.707.
  return std::clamp(side / spread, -1.0f, 1.0f);
}

// The near channel keeps its level and the far one falls off along the sine law, so a centred
// emitter plays at full level on both channels and one at the side plays on one channel only.
std::pair<float, float> ChannelGains(float pan) {
  // Maps -1..1 to 0..90 degrees. Pan 0 gives 45 degrees and 1.414 * 0.707 = 1 on both channels;
  // pan 0.5 gives 67.5 degrees, so the left falls to 0.54 and the right, at 1.31, is cut to 1.
  const float angle = (pan + 1.0f) * std::numbers::pi_v<float> / 4.0f;
  const float root2 = std::numbers::sqrt2_v<float>;
  return {std::min(1.0f, root2 * std::cos(angle)), std::min(1.0f, root2 * std::sin(angle))};
}


}  // namespace

AudioEngine::~AudioEngine() { Term(); }

// A capture file that cannot be opened ends the call before the mixer is made. A capture object
// passed in the settings takes precedence over the file name.
AudioResult AudioEngine::Init(const AudioSettings& settings) {
  if (initialised()) {
    LogError("already initialised");
    return AudioResult::Failure;
  }
  settings_ = settings;
  random_.seed(settings.randomSeed);
  capture_ = settings.capture;
  if (!capture_ && !settings.captureFile.empty()) {
    capture_ = WavCapture::Open(settings.captureFile);
    if (!capture_) {
      LogError("cannot write the capture file " + settings.captureFile.string());
      return AudioResult::Failure;
    }
  }
  // The mixer and the voices are set up before the device is opened, because the device's callback
  // calls Render, which uses the mixer at once.
  mixer_ = std::make_unique<Mixer>();
  voices_.assign(kMaxVoices, Voice{});
  freeVoices_.clear();
  // Filled from high to low, so that taking from the back hands out voice 0 first.
  for (std::size_t i = kMaxVoices; i > 0; --i) freeVoices_.push_back(static_cast<std::uint16_t>(i - 1));
  if (settings.output == AudioSettings::Output::Device) {
    device_ = OpenPlaybackDevice([this](std::span<float> out) { Render(out); });
  } else {
    stepBuffer_.assign(kStepFrames * kMixChannels, 0.0f);
  }
  return AudioResult::Success;
}

// The device goes first, since its callback uses the mixer and the capture. The mixer goes before
// the banks and voices, whose samples and markers it was given as plain pointers. Events still
// playing are dropped without an end callback. nextPlaying_ is kept, so ids do not start over
// after another Init.
void AudioEngine::Term() {
  device_.reset();
  mixer_.reset();
  capture_.reset();
  banks_.clear();
  events_.clear();
  sounds_.clear();
  containers_.clear();
  buses_.clear();
  switchGroups_.clear();
  stateGroups_.clear();
  parameters_.clear();
  attenuations_.clear();
  objects_.clear();
  globalSwitches_.clear();
  states_.clear();
  globalParameters_.clear();
  sequenceSteps_.clear();
  voices_.clear();
  freeVoices_.clear();
  playing_.clear();
  endedWithoutVoices_.clear();
  basePath_.reset();
  addedPaths_.clear();
  backgroundMusicMuted_ = false;
}

std::string AudioEngine::outputName() const {
  if (!initialised()) return "none";
  return device_ ? device_->name() : "stepped";
}

// Shared by the device callback and Step, so a capture records the same mixed samples whichever of
// them drives the mixer.
void AudioEngine::Render(std::span<float> out) {
  mixer_->Render(out);
  if (capture_) capture_->Write(out);
}

// Renders by hand when there is no device, and returns 0 when there is one, so two callers do not
// drive the mixer. It works in blocks of the step buffer's size: 2500 frames become 1024, 1024 and
// 452.
std::size_t AudioEngine::Step(std::size_t frames) {
  if (!initialised() || device_) return 0;
  for (std::size_t done = 0; done < frames;) {
    const std::size_t block = std::min(kStepFrames, frames - done);
    // The span counts samples and not frames, hence the factor for the channels.
    Render(std::span<float>(stepBuffer_).first(block * kMixChannels));
    done += block;
  }
  return frames;
}

// ---- banks

AudioResult AudioEngine::SetBasePath(const std::filesystem::path& path) {
  if (!files().IsFolder(path)) return AudioResult::Failure;
  // Replaces the former base path, while the added paths stay.
  basePath_ = path;
  return AudioResult::Success;
}

AudioResult AudioEngine::AddBasePath(const std::filesystem::path& path) {
  if (!files().IsFolder(path)) return AudioResult::Failure;
  // A path that is already listed counts as success and keeps its place in the search order.
  if (std::find(addedPaths_.begin(), addedPaths_.end(), path) == addedPaths_.end()) addedPaths_.push_back(path);
  return AudioResult::Success;
}

AudioResult AudioEngine::SetCurrentLanguage(std::string_view language) {
  if (language.empty()) return AudioResult::Failure;
  // Takes effect for banks read from now on; voice media that are already loaded stay in their
  // language.
  settings_.language = language;
  return AudioResult::Success;
}

// The base path is searched first, then the added paths in the order they were added. The first
// file found wins, so an added path cannot override a bank of the base path.
std::optional<std::filesystem::path> AudioEngine::FindBank(std::string_view name) const {
  std::vector<std::filesystem::path> paths;
  if (basePath_) paths.push_back(*basePath_);
  paths.insert(paths.end(), addedPaths_.begin(), addedPaths_.end());
  for (const auto& path : paths) {
    const auto file = path / (std::string(name) + ".json");
    if (files().IsFile(file)) return file;
  }
  return std::nullopt;
}

// Reads a bank entirely or not at all: one unreadable medium, or a sound naming a missing one,
// gives null with the reason in problem. It leaves the engine's maps alone, so a failure has
// nothing to undo.
std::shared_ptr<AudioEngine::Bank> AudioEngine::ReadBank(const std::filesystem::path& file,
                                                         std::string& problem) const {
  const auto bytes = files().Read(file, kMaxBankBytes);
  if (!bytes) {
    problem = "cannot read it (or it is larger than " + std::to_string(kMaxBankBytes) + " bytes)";
    return nullptr;
  }
  BankParse parse = ParseBank(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (auto* failure = std::get_if<std::string>(&parse)) {
    problem = *failure;
    return nullptr;
  }
  auto bank = std::make_shared<Bank>();
  bank->description = std::move(std::get<BankDescription>(parse));
  std::unordered_map<std::string, std::shared_ptr<const PcmMedia>> media;
  for (const MediaDescription& item : bank->description.media) {
    // Voice media lie in a folder named after the language beside the bank file, other media next
    // to the bank itself.
    const auto folder = item.voice ? file.parent_path() / settings_.language : file.parent_path();
    const auto path = folder / item.file;
    const auto mediaBytes = files().Read(path, kMaxMediaFileBytes);
    MediaRead read = mediaBytes ? ReadMedia(*mediaBytes)
                                : MediaRead("cannot read " + path.string() + " (or it is larger than " +
                                            std::to_string(kMaxMediaFileBytes) + " bytes)");
    if (auto* failure = std::get_if<std::string>(&read)) {
      problem = "media \"" + item.name + "\" (" + item.file + "): " + *failure;
      return nullptr;
    }
    // Shared by the sounds that name it. Media that no sound uses are released when this map goes
    // at the end of the call.
    media[item.name] = std::make_shared<const PcmMedia>(std::move(std::get<PcmMedia>(read)));
  }
  for (const SoundDescription& sound : bank->description.sounds) {
    const auto found = media.find(sound.media);
    if (found == media.end()) {
      problem = "sound \"" + sound.name + "\" names the missing media \"" + sound.media + "\"";
      return nullptr;
    }
    auto loaded = std::make_shared<LoadedSound>();
    // The sound carries its own copy of the description, so a voice that is still ending can use
    // it after the bank is gone.
    loaded->description = sound;
    loaded->media = found->second;
    const auto frames = static_cast<double>(found->second->frames());
    for (std::size_t i = 0; i < std::min(kMaxMarkers, sound.markers.size()); ++i) {
      // Marker times become frames of the medium at its own rate, not the mixer's: 500 ms at 44100
      // Hz is frame 22050. A marker beyond the end is moved to the end.
      const double at = sound.markers[i].atMs * found->second->sampleRate / 1000.0;
      loaded->markerFrames.push_back(static_cast<std::uint32_t>(std::min(at, frames)));
    }
    bank->sounds.push_back(std::move(loaded));
  }
  return bank;
}

AudioResult AudioEngine::LoadBank(std::string_view name) {
  if (!initialised() || name.empty()) return AudioResult::Failure;
  // Loading a bank that is already loaded succeeds without reading it again, so one UnloadBank
  // undoes any number of loads.
  if (banks_.contains(name)) return AudioResult::Success;
  const auto file = FindBank(name);
  if (!file) {
    LogError("no bank " + std::string(name) + ".json in the bank paths");
    return AudioResult::Failure;
  }
  std::string problem;
  auto bank = ReadBank(*file, problem);
  if (!bank) {
    LogError("bank " + file->string() + ": " + problem);
    return AudioResult::Failure;
  }
  // The maps take addresses inside the bank. Moving the shared pointer afterwards leaves the bank
  // itself where it is.
  Index(bank);
  banks_.emplace(std::string(name), std::move(bank));
  // The bank may bring buses, parameters or attenuations that voices already playing refer to.
  UpdateGains();
  return AudioResult::Success;
}

// An id that is already in the map is overwritten, so the bank loaded last provides it.
template <typename Map, typename List, typename Value>
void IndexAll(Map& map, const List& list, Value value) {
  for (const auto& item : list) map[item.id] = value(item);
}

// Descriptions are indexed by address, so a bank's lists must not change once they are indexed.
// Sounds are indexed by shared pointer, because voices outlive the bank.
void AudioEngine::Index(const std::shared_ptr<Bank>& bank) {
  const BankDescription& d = bank->description;
  // Takes the item by reference; a copy would give the address of a temporary.
  const auto address = [](const auto& item) { return &item; };
  IndexAll(events_, d.events, address);
  IndexAll(containers_, d.containers, address);
  IndexAll(buses_, d.buses, address);
  IndexAll(switchGroups_, d.switchGroups, address);
  IndexAll(stateGroups_, d.stateGroups, address);
  IndexAll(parameters_, d.gameParameters, address);
  IndexAll(attenuations_, d.attenuations, address);
  for (const auto& sound : bank->sounds) sounds_[sound->description.id] = sound;
}

// Removes an entry only if it still points at this very item. Where another bank has since
// redefined the id, that bank's entry stays.
template <typename Map, typename List>
void UnindexAll(Map& map, const List& list) {
  for (const auto& item : list) {
    const auto found = map.find(item.id);
    if (found != map.end() && found->second == &item) map.erase(found);
  }
}

void AudioEngine::Unindex(const Bank& bank) {
  const BankDescription& d = bank.description;
  UnindexAll(events_, d.events);
  UnindexAll(containers_, d.containers);
  UnindexAll(buses_, d.buses);
  UnindexAll(switchGroups_, d.switchGroups);
  UnindexAll(stateGroups_, d.stateGroups);
  UnindexAll(parameters_, d.gameParameters);
  UnindexAll(attenuations_, d.attenuations);
  for (const auto& sound : bank.sounds) {
    // The same ownership check as for the other maps, made on the shared pointer.
    const auto found = sounds_.find(sound->description.id);
    if (found != sounds_.end() && found->second == sound) sounds_.erase(found);
  }
}

// The voices are told to stop first, then the maps are cleared, and only then is the bank dropped,
// since the maps point into it. The voices hold their sounds themselves, so the samples stay valid
// until the mixer reports the end.
AudioResult AudioEngine::UnloadBank(std::string_view name) {
  const auto found = banks_.find(name);
  if (found == banks_.end()) return AudioResult::Failure;
  const Bank& bank = *found->second;
  ApplyToVoices(
      [&](const Voice& voice) {
        return std::find(bank.sounds.begin(), bank.sounds.end(), voice.sound) != bank.sounds.end();
      },
      EventAction::Stop, 0, FadeCurve::Linear);
  Unindex(bank);
  banks_.erase(found);
  UpdateGains();
  return AudioResult::Success;
}

// Every pass erases one bank, so the loop ends. The name handed over is a view of the key being
// erased; UnloadBank must not use it after the erase.
void AudioEngine::UnloadAllBanks() {
  while (!banks_.empty()) UnloadBank(banks_.begin()->first);
}

bool AudioEngine::bankLoaded(std::string_view name) const { return banks_.contains(name); }

// ---- game objects and listeners

AudioResult AudioEngine::RegisterGameObject(GameObjectId object, std::string_view name) {
  if (!initialised() || object == kNoObject) return AudioResult::Failure;
  // Registering an object again renames it and keeps its position, switches, parameters and
  // listeners.
  objects_[object].name = name;
  return AudioResult::Success;
}

AudioResult AudioEngine::UnregisterGameObject(GameObjectId object) {
  if (!objects_.contains(object)) return AudioResult::Failure;
  // Sent before the object is erased. Until their end is reported, its voices refer to an id that
  // is gone, and GainsOf handles that case.
  StopAll(object);
  objects_.erase(object);
  // Volumes set towards this object as a listener go too, so a later object under the same id does
  // not inherit them.
  for (auto& [id, other] : objects_) other.busVolumes.erase(object);
  // The object may have been a listener, which changes voices on other objects.
  UpdateGains();
  return AudioResult::Success;
}

AudioEngine::GameObject* AudioEngine::FindObject(GameObjectId object) {
  const auto found = objects_.find(object);
  return found == objects_.end() ? nullptr : &found->second;
}

AudioResult AudioEngine::SetPosition(GameObjectId object, const glm::vec3& position, const glm::vec3& forward,
                                     const glm::vec3& up) {
  GameObject* target = FindObject(object);
  if (target == nullptr) return AudioResult::Failure;
  target->position = position;
  // A vector too short to normalise keeps the former direction; dividing by its length would bring
  // NaN into the panning.
  if (glm::length(forward) > 1e-6f) target->forward = glm::normalize(forward);
  if (glm::length(up) > 1e-6f) target->up = glm::normalize(up);
  // Moving a listener changes what every emitter sounds like, moving an emitter affects its own
  // voices.
  if (target->listener) {
    UpdateGains();
  } else {
    UpdateGainsOf(object);
  }
  return AudioResult::Success;
}

AudioResult AudioEngine::AddListener(GameObjectId object, ListenerId listener, bool isDefault) {
  GameObject* target = FindObject(object);
  if (target == nullptr) return AudioResult::Failure;
  target->listener = listener;
  target->defaultListener = isDefault;
  UpdateGains();
  return AudioResult::Success;
}

// An empty list makes the emitter heard by the default listeners again.
AudioResult AudioEngine::SetListeners(GameObjectId emitter, const std::vector<ListenerId>& listeners) {
  GameObject* target = FindObject(emitter);
  if (target == nullptr) return AudioResult::Failure;
  target->listeners = listeners;
  UpdateGainsOf(emitter);
  return AudioResult::Success;
}

AudioResult AudioEngine::SetOutputBusVolume(GameObjectId emitter, GameObjectId listenerObject, float gain) {
  GameObject* target = FindObject(emitter);
  if (target == nullptr || !objects_.contains(listenerObject)) return AudioResult::Failure;
  // Stored under the listener's object id, not its listener id. Negative gains become 0; values
  // above 1 amplify.
  target->busVolumes[listenerObject] = std::max(0.0f, gain);
  UpdateGainsOf(emitter);
  return AudioResult::Success;
}

void AudioEngine::SetPanningRule(PanningRule rule) {
  settings_.panning = rule;
  UpdateGains();
}

// ---- events

PlayingId AudioEngine::PostEvent(std::string_view event, GameObjectId object, EventCallback callback) {
  return PostEvent(AudioIdOf(event), object, std::move(callback));
}

// Returns 0 when nothing was posted. An event whose actions start no voice still gets an id and,
// if it has a callback, its end notice.
PlayingId AudioEngine::PostEvent(AudioId event, GameObjectId object, EventCallback callback) {
  if (!initialised() || event == kInvalidId) return 0;
  const auto found = events_.find(event);
  if (found == events_.end()) {
    LogError("no loaded bank has the event " + IdText(event));
    return 0;
  }
  if (!objects_.contains(object)) {
    LogError("event " + found->second->name + " posted on the unregistered object " + std::to_string(object));
    return 0;
  }
  const PlayingId playing = nextPlaying_++;
  // Skips 0 when the counter wraps, as 0 means failure here and any posting in
  // ExecuteActionOnEvent.
  if (nextPlaying_ == 0) nextPlaying_ = 1;
  // Entered before the actions run, because StartVoice counts its voices in this record.
  playing_[playing] = Playing{event, object, std::move(callback), 0};
  for (const ActionDescription& action : found->second->actions) RunAction(action, playing, event, object);
  // The end is left to RenderAudio, so the callback does not run before the caller has received
  // the id.
  if (playing_[playing].liveVoices == 0) endedWithoutVoices_.push_back(playing);
  return playing;
}

void AudioEngine::RunAction(const ActionDescription& action, PlayingId playing, AudioId event, GameObjectId object) {
  using Kind = ActionDescription::Kind;
  // Matches by the node the play action named or by the sound that came of it. If a container 7
  // picked the sound 12, an action on either 7 or 12 finds the voice, provided it is on the same
  // object.
  const auto onTarget = [&](const Voice& voice) {
    return voice.object == object && (voice.target == action.target || voice.sound->description.id == action.target);
  };
  switch (action.kind) {
    case Kind::Play:
      Play(action.target, action.target, playing, event, object, 0);
      break;
    case Kind::Stop:
      ApplyToVoices(onTarget, EventAction::Stop, action.fadeMs, action.curve);
      break;
    case Kind::Pause:
      ApplyToVoices(onTarget, EventAction::Pause, action.fadeMs, action.curve);
      break;
    case Kind::Resume:
      ApplyToVoices(onTarget, EventAction::Resume, action.fadeMs, action.curve);
      break;
    // Reaches voices on all objects, unlike the actions above, which stay on the posting object.
    case Kind::StopAll:
      ApplyToVoices([](const Voice&) { return true; }, EventAction::Stop, action.fadeMs, action.curve);
      break;
    case Kind::SetSwitch:
      SetSwitch(action.group, action.value, object);
      break;
    case Kind::SetState:
      SetState(action.group, action.value);
      break;
    // Sets the global value whatever object the event was posted on, while the switch action is
    // limited to that object.
    case Kind::SetParameter:
      SetGameParameter(action.group, action.number, kNoObject);
      break;
  }
}

// Plays the node (a sound, or a container that picks one) for the action's target, by which a
// later stop action finds the voice.
void AudioEngine::Play(AudioId node, AudioId target, PlayingId playing, AudioId event, GameObjectId object,
                       int depth) {
  // Sounds are looked up before containers, so a sound wins if both carry the id.
  if (const auto sound = sounds_.find(node); sound != sounds_.end()) {
    StartVoice(sound->second, target, playing, event, object);
    return;
  }
  const auto container = containers_.find(node);
  if (container == containers_.end()) {
    LogError("no loaded bank has the sound or container " + IdText(node));
    return;
  }
  // The first container has depth 0, so eight nested levels are followed and the ninth is refused,
  // which also ends containers that contain each other.
  if (depth == kMaxNesting) {
    LogError("containers nest deeper than " + std::to_string(kMaxNesting) + " at " + container->second->name);
    return;
  }
  const AudioId child = PickChild(*container->second, object);
  // A switch container may have no child for the current value; that is silence, not an error. The
  // target is passed on unchanged so that stop actions can name the outer container.
  if (child != kInvalidId) Play(child, target, playing, event, object, depth + 1);
}

// Random and sequence containers need at least one child, since the range and the modulo below are
// built from their count.
AudioId AudioEngine::PickChild(const ContainerDescription& container, GameObjectId object) {
  switch (container.kind) {
    case ContainerKind::Random: {
      std::uniform_int_distribution<std::size_t> pick(0, container.children.size() - 1);
      return container.children[pick(random_)];
    }
    case ContainerKind::Sequence:
      // The counter starts at 0 and belongs to the container, not the object: with three children,
      // successive plays on any objects give 0, 1, 2, 0.
      return container.children[sequenceSteps_[container.id]++ % container.children.size()];
    case ContainerKind::Switch:
      break;
  }
  AudioId value = kInvalidId;
  const auto& groups = container.byState ? stateGroups_ : switchGroups_;
  // The group's initial value is the lowest in rank. A state that was set replaces it; for
  // switches the object's own value comes first, then the global one.
  if (const auto group = groups.find(container.group); group != groups.end()) value = group->second->initial;
  if (container.byState) {
    if (const auto state = states_.find(container.group); state != states_.end()) value = state->second;
  } else if (const GameObject* target = FindObject(object);
             target != nullptr && target->switches.contains(container.group)) {
    value = target->switches.at(container.group);
  } else if (const auto global = globalSwitches_.find(container.group); global != globalSwitches_.end()) {
    value = global->second;
  }
  // The first case with the value wins, and the fallback serves a value without a case.
  for (const auto& [caseValue, child] : container.cases) {
    if (caseValue == value) return child;
  }
  return container.fallback;
}

void AudioEngine::StartVoice(const std::shared_ptr<const LoadedSound>& sound, AudioId target, PlayingId playing,
                             AudioId event, GameObjectId object) {
  // The sound is dropped rather than another voice being cut off. Stopped voices hold their slot
  // until RenderAudio takes their end notice.
  if (freeVoices_.empty()) {
    LogError("all " + std::to_string(kMaxVoices) + " voices are playing: " + sound->description.name + " is dropped");
    return;
  }
  const std::uint16_t index = freeVoices_.back();
  freeVoices_.pop_back();
  Voice& voice = voices_[index];
  voice = Voice{true, sound, target, playing, event, object, {}};
  // The gains are computed from the filled-in voice and remembered, so that UpdateGainsOf later
  // sends only changes.
  voice.sent = GainsOf(voice);
  ++playing_[playing].liveVoices;
  MixerCommand start;
  start.kind = MixerCommand::Kind::Start;
  start.voice = index;
  // The mixer gets plain pointers to samples and markers. The voice's hold on the sound keeps them
  // valid until VoiceEnded clears it.
  start.media = sound->media.get();
  start.markerFrames = sound->markerFrames.data();
  start.markerCount = static_cast<std::uint16_t>(sound->markerFrames.size());
  start.plays = sound->description.plays;
  start.gains = voice.sent;
  mixer_->Send(start);
}

// kNoObject and a playing id of 0 match any voice of the event. The call succeeds even if no voice
// matches.
AudioResult AudioEngine::ExecuteActionOnEvent(AudioId event, EventAction action, GameObjectId object,
                                              std::uint32_t fadeMs, FadeCurve curve, PlayingId playingId) {
  if (!initialised() || event == kInvalidId) return AudioResult::Failure;
  if (!events_.contains(event)) {
    LogError("no loaded bank has the event " + IdText(event));
    return AudioResult::Failure;
  }
  ApplyToVoices(
      [&](const Voice& voice) {
        return voice.event == event && (object == kNoObject || voice.object == object) &&
               (playingId == 0 || voice.playing == playingId);
      },
      action, fadeMs, curve);
  return AudioResult::Success;
}

void AudioEngine::StopAll(GameObjectId object) {
  if (!initialised()) return;
  ApplyToVoices([&](const Voice& voice) { return object == kNoObject || voice.object == object; }, EventAction::Stop,
                0, FadeCurve::Linear);
}

// The predicate is asked about live voices only, so it may use voice.sound freely. Sending a fade
// does not change the voice table, which keeps the loop stable.
void AudioEngine::ApplyToVoices(const std::function<bool(const Voice&)>& which, EventAction action,
                                std::uint32_t fadeMs, FadeCurve curve) {
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    if (voices_[i].live && which(voices_[i])) Fade(static_cast<std::uint16_t>(i), action, fadeMs, curve);
  }
}

void AudioEngine::Fade(std::uint16_t voice, EventAction action, std::uint32_t fadeMs, FadeCurve curve) {
  // Indexed by the number of the EventAction, so the order here must follow that enum: stop,
  // pause, resume.
  static constexpr FadeEnd kEnds[] = {FadeEnd::Stop, FadeEnd::Pause, FadeEnd::Play};
  MixerCommand fade;
  fade.kind = MixerCommand::Kind::Fade;
  fade.voice = voice;
  fade.fadeLevel = action == EventAction::Resume ? 1.0f : 0.0f;
  // At 48 frames per millisecond, a fade of 500 ms would be 24000 frames.
  fade.fadeFrames = fadeMs * kFramesPerMs;
  fade.curve = curve;
  fade.fadeEnd = kEnds[static_cast<int>(action)];
  mixer_->Send(fade);
}

// ---- switches, states, game parameters

AudioResult AudioEngine::SetSwitch(AudioId group, AudioId value, GameObjectId object) {
  // A switch is read when a container picks its child, so a change affects later plays and no
  // gains need updating.
  if (!initialised() || group == kInvalidId || value == kInvalidId) return AudioResult::Failure;
  if (object == kNoObject) {
    globalSwitches_[group] = value;
    return AudioResult::Success;
  }
  GameObject* target = FindObject(object);
  if (target == nullptr) return AudioResult::Failure;
  target->switches[group] = value;
  return AudioResult::Success;
}

AudioResult AudioEngine::SetState(AudioId group, AudioId state) {
  if (!initialised() || group == kInvalidId || state == kInvalidId) return AudioResult::Failure;
  states_[group] = state;
  // States add volumes to sounds that are already playing, so their levels follow at once.
  UpdateGains();
  return AudioResult::Success;
}

AudioResult AudioEngine::SetGameParameter(AudioId parameter, float value, GameObjectId object) {
  if (!initialised() || parameter == kInvalidId) return AudioResult::Failure;
  // The range is known only while a bank with the parameter is loaded; otherwise the value is
  // stored as given.
  if (const auto range = parameters_.find(parameter); range != parameters_.end()) {
    value = std::clamp(value, range->second->min, range->second->max);
  }
  if (object == kNoObject) {
    globalParameters_[parameter] = value;
    UpdateGains();
    return AudioResult::Success;
  }
  GameObject* target = FindObject(object);
  if (target == nullptr) return AudioResult::Failure;
  target->parameters[parameter] = value;
  UpdateGainsOf(object);
  return AudioResult::Success;
}

// Acts through the buses marked as background music, see BusChainDb. The voices play on, so
// unmuting needs no restart.
void AudioEngine::MuteBackgroundMusic(bool mute) {
  backgroundMusicMuted_ = mute;
  UpdateGains();
}

AudioResult AudioEngine::Suspend() {
  if (!initialised()) return AudioResult::Failure;
  MixerCommand suspend;
  suspend.kind = MixerCommand::Kind::Suspend;
  mixer_->Send(suspend);
  return AudioResult::Success;
}

AudioResult AudioEngine::WakeUp() {
  if (!initialised()) return AudioResult::Failure;
  MixerCommand wake;
  wake.kind = MixerCommand::Kind::Wake;
  mixer_->Send(wake);
  return AudioResult::Success;
}

// ---- levels

float AudioEngine::ParameterValue(AudioId parameter, GameObjectId object) const {
  // The object's own value comes first, then the global one, then the initial value from the bank,
  // and 0 for an unknown parameter.
  if (const auto owner = objects_.find(object); owner != objects_.end()) {
    if (const auto own = owner->second.parameters.find(parameter); own != owner->second.parameters.end()) {
      return own->second;
    }
  }
  if (const auto global = globalParameters_.find(parameter); global != globalParameters_.end()) return global->second;
  const auto range = parameters_.find(parameter);
  return range == parameters_.end() ? 0.0f : range->second->initial;
}

// Adds up the curves bound to the target. For the pitch target the sum is in cents, despite the
// name.
float AudioEngine::BindingsDb(const std::vector<ParameterBinding>& bindings, ParameterTarget target,
                              GameObjectId object) const {
  float sum = 0.0f;
  for (const ParameterBinding& binding : bindings) {
    if (binding.target == target) sum += binding.curve.At(ParameterValue(binding.parameter, object));
  }
  return sum;
}

// The volume of the bus and its parents, with the game parameters bound to them.
float AudioEngine::BusChainDb(AudioId bus, GameObjectId object, bool& muted) const {
  float db = 0.0f;
  // Stops at an unknown parent or after kMaxNesting buses, so a circle of parents cannot hang the
  // update.
  for (int depth = 0; bus != kInvalidId && depth < kMaxNesting; ++depth) {
    const auto found = buses_.find(bus);
    if (found == buses_.end()) break;
    const BusDescription& description = *found->second;
    db += description.volumeDb + BindingsDb(description.parameters, ParameterTarget::Volume, object);
    // Once a bus on the way up is muted, the whole chain stays muted.
    muted = muted || (description.backgroundMusic && backgroundMusicMuted_);
    bus = description.parent;
  }
  return db;
}

// Adds the volumes of sound, bindings, buses and states in decibels and turns the sum into a gain
// once. Listener volume and distance are then multiplied in for each listener that hears the
// emitter.
VoiceGains AudioEngine::GainsOf(const Voice& voice) const {
  const SoundDescription& sound = voice.sound->description;
  bool muted = false;
  float db = sound.volumeDb + BindingsDb(sound.parameters, ParameterTarget::Volume, voice.object) +
             BusChainDb(sound.bus, voice.object, muted);
  for (const StateVolume& state : sound.states) {
    const auto current = states_.find(state.group);
    if (current != states_.end() && current->second == state.state) db += state.volumeDb;
  }
  const float cents = sound.pitchCents + BindingsDb(sound.parameters, ParameterTarget::Pitch, voice.object);
  VoiceGains gains;
  // A medium at half the mix rate advances by 0.5 of its frames per output frame; 1200 cents, an
  // octave, doubles that to 1.
  gains.rate = static_cast<double>(voice.sound->media->sampleRate) / kMixRate * std::exp2(static_cast<double>(cents) / 1200.0);
  const auto emitter = objects_.find(voice.object);
  // The rate is already set here, so a muted voice keeps its pace.
  if (muted || emitter == objects_.end()) return gains;
  const float level = GainOfDb(db);
  const GameObject& source = emitter->second;
  const auto attenuation = attenuations_.find(sound.attenuation);
  // Heard through several listeners, each channel takes the loudest: listeners that stand
  // together do not add up.
  for (const auto& [id, listener] : objects_) {
    if (!listener.listener) continue;
    const bool hears = source.listeners.empty()
                           ? listener.defaultListener
                           : std::find(source.listeners.begin(), source.listeners.end(), *listener.listener) !=
                                 source.listeners.end();
    if (!hears) continue;
    const auto bus = source.busVolumes.find(id);
    float gain = level * (bus == source.busVolumes.end() ? 1.0f : bus->second);
    float pan = 0.0f;
    // A sound without a position stays centred and ignores the distance.
    if (sound.positioned) {
      const glm::vec3 toEmitter = source.position - listener.position;
      if (attenuation != attenuations_.end()) {
        gain *= GainOfDb(attenuation->second->volumeDbByDistance.At(glm::length(toEmitter)));
      }
      // With up along +y and forward along +z the cross product is +x, the listener's right.
      pan = PanOf(toEmitter, glm::normalize(glm::cross(listener.up, listener.forward)), settings_.panning);
    }
    const auto [left, right] = ChannelGains(pan);
    gains.left = std::max(gains.left, gain * left);
    gains.right = std::max(gains.right, gain * right);
  }
  return gains;
}

void AudioEngine::UpdateGains() { UpdateGainsOf(kNoObject); }

// Sends new gains for the voices on the object (every voice for kNoObject) whose level changed.
void AudioEngine::UpdateGainsOf(GameObjectId object) {
  if (!initialised()) return;
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    Voice& voice = voices_[i];
    if (!voice.live || (object != kNoObject && voice.object != object)) continue;
    const VoiceGains gains = GainsOf(voice);
    // Unchanged gains are not sent, which spares the mixer a command per voice whenever an object
    // is moved without audible effect.
    if (gains.left == voice.sent.left && gains.right == voice.sent.right && gains.rate == voice.sent.rate) continue;
    voice.sent = gains;
    MixerCommand set;
    set.kind = MixerCommand::Kind::SetGains;
    set.voice = static_cast<std::uint16_t>(i);
    set.gains = gains;
    mixer_->Send(set);
  }
}

// ---- dispatch

void AudioEngine::VoiceEnded(std::uint16_t index, std::vector<std::pair<EventCallback, CallbackInfo>>& calls) {
  Voice& voice = voices_[index];
  if (!voice.live) return;
  // Looked up before the voice is cleared, as the id is lost with it.
  const auto playing = playing_.find(voice.playing);
  voice = Voice{};
  freeVoices_.push_back(index);
  // An event may have started several voices; its end is reported with the last one.
  if (playing == playing_.end() || --playing->second.liveVoices > 0) return;
  const Playing& ended = playing->second;
  if (ended.callback) {
    // The callback is copied, because the record holding it is erased just below.
    calls.push_back({ended.callback, {CallbackType::EndOfEvent, playing->first, ended.event, ended.object, {}}});
  }
  playing_.erase(playing);
}

// Renders nothing itself: it takes the mixer's notices, frees ended voices and gathers the
// callbacks. These run last, when the engine's tables are no longer being walked, so a callback
// may post events or unload banks.
void AudioEngine::RenderAudio() {
  if (!initialised()) return;
  std::vector<std::pair<EventCallback, CallbackInfo>> calls;
  // Marker labels live in the sounds; a voice that ends in this pass must not take its label along.
  std::vector<std::shared_ptr<const LoadedSound>> keep;
  while (const std::optional<MixerNotice> notice = mixer_->TakeNotice()) {
    const Voice& voice = voices_[notice->voice];
    if (notice->kind == MixerNotice::Kind::VoiceEnded) {
      keep.push_back(voice.sound);
      VoiceEnded(notice->voice, calls);
      continue;
    }
    const auto playing = playing_.find(voice.playing);
    // Markers of a voice that is already free, or of an event without a callback, are passed over.
    if (!voice.live || playing == playing_.end() || !playing->second.callback) continue;
    const std::string& label = voice.sound->description.markers[notice->marker].label;
    calls.push_back({playing->second.callback, {CallbackType::Marker, voice.playing, voice.event, voice.object, label}});
  }
  // The list is emptied before it is walked, so events posted by the callbacks below wait for the
  // next call.
  for (const PlayingId id : std::exchange(endedWithoutVoices_, {})) {
    const auto playing = playing_.find(id);
    if (playing == playing_.end() || playing->second.liveVoices > 0) continue;
    if (playing->second.callback) {
      calls.push_back({playing->second.callback,
                       {CallbackType::EndOfEvent, id, playing->second.event, playing->second.object, {}}});
    }
    playing_.erase(playing);
  }
  for (const auto& [callback, info] : calls) callback(info);
}

// Counts paused voices too, and stopped ones until RenderAudio has taken their end notice.
std::size_t AudioEngine::voiceCount() const {
  return static_cast<std::size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.live; }));
}

}  // namespace ashen::audio
