// The audio thread's half of the engine: up to kMaxVoices voices that play decoded media with a
// gain per channel, a playback rate and fades, summed into the stereo float mix. The main thread
// talks to it only through commands (a lock-free queue) and hears back through notices (a
// fixed ring): the thread that renders never locks and never allocates.
#pragma once

#include <concurrentqueue.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/audio/audio_types.h"
#include "platform/audio/pcm_media.h"
#include "platform/audio/spsc_ring.h"

namespace ashen::audio {

constexpr std::size_t kMaxVoices = 256;

// Per-channel gains and the rate at which the voice steps through its media frames per mix frame.
struct VoiceGains {
  float left = 0.0f;
  float right = 0.0f;
  double rate = 1.0;
};

// What a fade leaves the voice doing once it reaches its level.
enum class FadeEnd : std::uint8_t { Play, Pause, Stop };

struct MixerCommand {
  enum class Kind : std::uint8_t { Start, SetGains, Fade, Suspend, Wake };
  Kind kind = Kind::Start;
  std::uint16_t voice = 0;
  // Start: the media and its marker frames stay alive until the voice's end notice is read.
  const PcmMedia* media = nullptr;
  const std::uint32_t* markerFrames = nullptr;
  std::uint16_t markerCount = 0;
  // Start: how many times the media plays; 0 loops until stopped.
  std::uint32_t plays = 1;
  // Start, SetGains.
  VoiceGains gains;
  // Fade: from the voice's current level to this one over the frames.
  float fadeLevel = 1.0f;
  std::uint32_t fadeFrames = 0;
  FadeCurve curve = FadeCurve::Linear;
  FadeEnd fadeEnd = FadeEnd::Play;
};

struct MixerNotice {
  enum class Kind : std::uint8_t { VoiceEnded, Marker };
  Kind kind = Kind::VoiceEnded;
  std::uint16_t voice = 0;
  std::uint16_t marker = 0;
};

// The level of a fade curve at t in 0..1, from 0 to 1.
float FadeShape(FadeCurve curve, float t);

class Mixer {
 public:
  Mixer();

  // Main thread.
  void Send(const MixerCommand& command) { commands_.enqueue(command); }
  // Main thread: the next notice, if any.
  std::optional<MixerNotice> TakeNotice() { return notices_.TryPop(); }

  // The audio thread (one at a time): applies the commands sent so far, then fills `out`
  // (interleaved stereo) with the next frames of the mix.
  void Render(std::span<float> out);

 private:
  struct Voice {
    bool active = false;
    bool paused = false;
    const PcmMedia* media = nullptr;
    const std::uint32_t* markerFrames = nullptr;
    std::uint16_t markerCount = 0;
    std::uint16_t nextMarker = 0;
    std::uint32_t playsLeft = 1;  // 0: forever
    double position = 0.0;
    double rate = 1.0;
    float gainLeft = 0.0f, gainRight = 0.0f;
    float targetLeft = 0.0f, targetRight = 0.0f;
    // The fade: the level moves from fadeFrom to fadeTo along the curve.
    float level = 1.0f, fadeFrom = 1.0f, fadeTo = 1.0f;
    std::uint32_t fadeDone = 0, fadeFrames = 0;
    FadeCurve curve = FadeCurve::Linear;
    FadeEnd fadeEnd = FadeEnd::Play;
  };

  void Apply(const MixerCommand& command);
  void StartVoice(Voice& voice, const MixerCommand& command);
  void StartFade(Voice& voice, const MixerCommand& command);
  // Mixes up to `frames` frames of the voice into `out`; ends it when its media or stop fade ends.
  void MixVoice(std::uint16_t index, Voice& voice, float* out, std::size_t frames);
  // The fade's level `ahead` frames from now, and whether the fade is over by then.
  float FadeLevelAfter(const Voice& voice, std::uint32_t ahead) const;
  void FinishFade(std::uint16_t index, Voice& voice);
  void ReportMarkers(std::uint16_t index, Voice& voice);
  void EndVoice(std::uint16_t index, Voice& voice);

  moodycamel::ConcurrentQueue<MixerCommand> commands_;
  // Room for every voice's end notice at once; markers use only what is left over that.
  SpscRing<MixerNotice, 1024> notices_;
  std::array<Voice, kMaxVoices> voices_{};
  bool suspended_ = false;
};

}  // namespace ashen::audio
