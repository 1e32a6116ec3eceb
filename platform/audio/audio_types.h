// The vocabulary shared by the audio engine's main-thread side and its mixer: ids, result
// codes, fade curves and the fixed output format.
#pragma once

#include <cstdint>
#include <string_view>

namespace ashen::audio {

// Events, banks, switch and state groups, game parameters and buses are named in banks and
// reached by the 32-bit id of their name (AudioIdOf). 0 is never a valid id.
using AudioId = std::uint32_t;
// One posting of an event; 0 means nothing was posted.
using PlayingId = std::uint32_t;
// Game objects are registered by the caller under ids of its own choosing; 0 means none.
using GameObjectId = std::uint64_t;
using ListenerId = std::uint32_t;

constexpr AudioId kInvalidId = 0;
constexpr GameObjectId kNoObject = 0;

// The mix is stereo float at this rate, whatever the media's rate.
constexpr int kMixRate = 48000;
constexpr int kMixChannels = 2;

// The callers' result codes: 1 success, 2 failure.
enum class AudioResult : int { Success = 1, Failure = 2 };

// How a fade moves from its start level to its end level over its time.
enum class FadeCurve : std::uint8_t { Linear, Sine, Exponential, Logarithmic, SCurve, Constant };

// Actions that can be applied to what an event has playing.
enum class EventAction : std::uint8_t { Stop, Pause, Resume };

// How an emitter's direction from a listener maps onto the two speakers.
enum class PanningRule : std::uint8_t { Speakers, Headphones };

// The id of a name: FNV-1a 32 over the name's bytes with ASCII letters lower-cased, so ids are
// stable across runs and builds and "Play_Music" and "play_music" are one event.
constexpr AudioId AudioIdOf(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    const auto byte = static_cast<std::uint8_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    hash = (hash ^ byte) * 16777619u;
  }
  return hash;
}

}  // namespace ashen::audio
