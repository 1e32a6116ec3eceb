// A sound bank's description, read from its JSON text (the format is in README.md, "Sound
// banks"). The description names its media files; the engine reads those when it loads the bank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/audio/audio_types.h"

namespace ashen::audio {

// A piecewise-linear curve through its points, flat beyond the first and the last.
struct Curve {
  std::vector<std::pair<float, float>> points;  // sorted by x

  float At(float x) const;
};

enum class ParameterTarget : std::uint8_t { Volume, Pitch };

// A game parameter's value mapped to a volume offset (dB) or a pitch offset (cents).
struct ParameterBinding {
  AudioId parameter = kInvalidId;
  ParameterTarget target = ParameterTarget::Volume;
  Curve curve;
};

struct StateVolume {
  AudioId group = kInvalidId;
  AudioId state = kInvalidId;
  float volumeDb = 0.0f;
};

struct BusDescription {
  AudioId id = kInvalidId;
  std::string name;
  AudioId parent = kInvalidId;
  float volumeDb = 0.0f;
  // Muted while the game asks for the background music to be silent.
  bool backgroundMusic = false;
  std::vector<ParameterBinding> parameters;
};

// A switch group or a state group: its values and the one it starts at.
struct GroupDescription {
  AudioId id = kInvalidId;
  std::string name;
  std::vector<AudioId> values;
  AudioId initial = kInvalidId;
};

struct GameParameterDescription {
  AudioId id = kInvalidId;
  std::string name;
  float min = 0.0f, max = 100.0f, initial = 0.0f;
};

struct AttenuationDescription {
  AudioId id = kInvalidId;
  Curve volumeDbByDistance;
};

struct MediaDescription {
  std::string name;
  std::string file;
  // Voice media lies in the folder of the current language beside the bank.
  bool voice = false;
};

struct MarkerDescription {
  double atMs = 0.0;
  std::string label;
};

struct SoundDescription {
  AudioId id = kInvalidId;
  std::string name;
  std::string media;
  AudioId bus = kInvalidId;
  float volumeDb = 0.0f;
  float pitchCents = 0.0f;
  std::uint32_t plays = 1;  // 0: loops until stopped
  bool positioned = false;
  AudioId attenuation = kInvalidId;
  std::vector<ParameterBinding> parameters;
  std::vector<StateVolume> states;
  std::vector<MarkerDescription> markers;
};

enum class ContainerKind : std::uint8_t { Random, Sequence, Switch };

struct ContainerDescription {
  AudioId id = kInvalidId;
  std::string name;
  ContainerKind kind = ContainerKind::Random;
  std::vector<AudioId> children;
  // Switch containers: the group (a switch group, or a state group when byState) and the child
  // of each value; fallback plays for a value without a case.
  AudioId group = kInvalidId;
  bool byState = false;
  std::vector<std::pair<AudioId, AudioId>> cases;
  AudioId fallback = kInvalidId;
};

struct ActionDescription {
  enum class Kind : std::uint8_t { Play, Stop, Pause, Resume, StopAll, SetSwitch, SetState, SetParameter };
  Kind kind = Kind::Play;
  AudioId target = kInvalidId;  // Play, Stop, Pause, Resume: a sound or container
  std::uint32_t fadeMs = 0;
  FadeCurve curve = FadeCurve::Linear;
  AudioId group = kInvalidId;  // SetSwitch, SetState; SetParameter: the parameter
  AudioId value = kInvalidId;
  float number = 0.0f;  // SetParameter
};

struct EventDescription {
  AudioId id = kInvalidId;
  std::string name;
  std::vector<ActionDescription> actions;
};

struct BankDescription {
  std::string name;
  std::vector<BusDescription> buses;
  std::vector<GroupDescription> switchGroups;
  std::vector<GroupDescription> stateGroups;
  std::vector<GameParameterDescription> gameParameters;
  std::vector<AttenuationDescription> attenuations;
  std::vector<MediaDescription> media;
  std::vector<SoundDescription> sounds;
  std::vector<ContainerDescription> containers;
  std::vector<EventDescription> events;
};

// The description, or what is wrong with the text.
using BankParse = std::variant<BankDescription, std::string>;
BankParse ParseBank(std::string_view json);

}  // namespace ashen::audio
