#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ashen::audio {
namespace {

// Fades and gain changes are evaluated at this many frames and ramped linearly in between, so a
// gain change never clicks and a curve costs one evaluation per block, not per sample.
constexpr std::uint32_t kBlockFrames = 64;
constexpr std::size_t kCommandBatch = 64;

struct BlockRamp {
  float levelStart, levelStep;
  float leftStart, leftStep;
  float rightStart, rightStep;
};

// A voice at the mix rate on a whole frame reads its samples as they are: no interpolation,
// and a loop the compiler can vectorise.
template <int Channels>
std::size_t CopyFrames(const PcmMedia& media, double& position, const BlockRamp& ramp, float* out,
                       std::size_t frames) {
  const auto start = static_cast<std::size_t>(position);
  const std::size_t count = std::min(frames, media.frames() - std::min(start, media.frames()));
  const float* samples = media.samples.data() + start * Channels;
  for (std::size_t i = 0; i < count; ++i) {
    const auto fi = static_cast<float>(i);
    const float level = ramp.levelStart + ramp.levelStep * fi;
    const float left = (ramp.leftStart + ramp.leftStep * fi) * level;
    const float right = (ramp.rightStart + ramp.rightStep * fi) * level;
    out[2 * i] += samples[Channels * i] * left;
    out[2 * i + 1] += samples[Channels * i + Channels - 1] * right;
  }
  position += static_cast<double>(count);
  return count;
}

// One voice's samples of a block, `Channels` media channels onto the stereo mix, stepping
// through the media at `rate` with linear interpolation. Returns the frames mixed before the
// media ran out (all of them when it did not).
template <int Channels>
std::size_t MixFrames(const PcmMedia& media, double& position, double rate, const BlockRamp& ramp, float* out,
                      std::size_t frames) {
  if (rate == 1.0 && position == std::floor(position)) return CopyFrames<Channels>(media, position, ramp, out, frames);
  const float* samples = media.samples.data();
  const std::size_t last = media.frames() - 1;
  for (std::size_t i = 0; i < frames; ++i) {
    const auto index = static_cast<std::size_t>(position);
    if (index > last) return i;
    const auto frac = static_cast<float>(position - static_cast<double>(index));
    const std::size_t next = index < last ? index + 1 : index;
    const auto fi = static_cast<float>(i);
    const float level = ramp.levelStart + ramp.levelStep * fi;
    const float left = (ramp.leftStart + ramp.leftStep * fi) * level;
    const float right = (ramp.rightStart + ramp.rightStep * fi) * level;
    const float l = samples[Channels * index] + (samples[Channels * next] - samples[Channels * index]) * frac;
    const float r = samples[Channels * index + Channels - 1] +
                    (samples[Channels * next + Channels - 1] - samples[Channels * index + Channels - 1]) * frac;
    out[2 * i] += l * left;
    out[2 * i + 1] += r * right;
    position += rate;
  }
  return frames;
}

}  // namespace

float FadeShape(FadeCurve curve, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (curve) {
    case FadeCurve::Linear:
      return t;
    case FadeCurve::Sine:
      return std::sin(t * std::numbers::pi_v<float> / 2.0f);
    case FadeCurve::Exponential:
      return t * t * t;
    case FadeCurve::Logarithmic:
      return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    case FadeCurve::SCurve:
      return (1.0f - std::cos(t * std::numbers::pi_v<float>)) / 2.0f;
    case FadeCurve::Constant:
      return t < 1.0f ? 0.0f : 1.0f;
  }
  return t;
}

Mixer::Mixer() : commands_(kMaxVoices * 4) {}

void Mixer::Render(std::span<float> out) {
  std::array<MixerCommand, kCommandBatch> batch;
  while (const std::size_t count = commands_.try_dequeue_bulk(batch.begin(), batch.size())) {
    for (std::size_t i = 0; i < count; ++i) Apply(batch[i]);
  }
  std::fill(out.begin(), out.end(), 0.0f);
  if (suspended_) return;
  const std::size_t frames = out.size() / kMixChannels;
  for (std::size_t done = 0; done < frames;) {
    const std::size_t block = std::min<std::size_t>(kBlockFrames, frames - done);
    for (std::uint16_t i = 0; i < kMaxVoices; ++i) {
      Voice& voice = voices_[i];
      if (voice.active && !voice.paused) MixVoice(i, voice, out.data() + done * kMixChannels, block);
    }
    done += block;
  }
}

void Mixer::Apply(const MixerCommand& command) {
  Voice& voice = voices_[command.voice];
  switch (command.kind) {
    case MixerCommand::Kind::Start:
      StartVoice(voice, command);
      break;
    case MixerCommand::Kind::SetGains:
      voice.targetLeft = command.gains.left;
      voice.targetRight = command.gains.right;
      voice.rate = command.gains.rate;
      break;
    case MixerCommand::Kind::Fade:
      // A voice that already ended ignores what was sent to it before its end was heard.
      if (voice.active) StartFade(voice, command);
      break;
    case MixerCommand::Kind::Suspend:
      suspended_ = true;
      break;
    case MixerCommand::Kind::Wake:
      suspended_ = false;
      break;
  }
}

void Mixer::StartVoice(Voice& voice, const MixerCommand& command) {
  voice = Voice{};
  voice.active = command.media != nullptr && command.media->frames() > 0;
  voice.media = command.media;
  voice.markerFrames = command.markerFrames;
  voice.markerCount = command.markerCount;
  voice.playsLeft = command.plays;
  voice.rate = command.gains.rate;
  voice.gainLeft = voice.targetLeft = command.gains.left;
  voice.gainRight = voice.targetRight = command.gains.right;
  if (!voice.active) notices_.TryPush({MixerNotice::Kind::VoiceEnded, command.voice, 0});
}

void Mixer::StartFade(Voice& voice, const MixerCommand& command) {
  // A paused voice is silent and never mixed, so a fade would never run out: it stops at once.
  if (voice.paused && command.fadeEnd == FadeEnd::Stop) {
    EndVoice(command.voice, voice);
    return;
  }
  voice.fadeFrom = voice.level;
  voice.fadeTo = command.fadeLevel;
  voice.fadeDone = 0;
  voice.fadeFrames = command.fadeFrames;
  voice.curve = command.curve;
  voice.fadeEnd = command.fadeEnd;
  // Resuming a voice that waits paused starts it moving again from where it stopped.
  if (command.fadeEnd == FadeEnd::Play) voice.paused = false;
  if (command.fadeFrames == 0) FinishFade(command.voice, voice);
}

float Mixer::FadeLevelAfter(const Voice& voice, std::uint32_t ahead) const {
  if (voice.fadeFrames == 0) return voice.level;
  const std::uint32_t done = std::min(voice.fadeDone + ahead, voice.fadeFrames);
  const float t = static_cast<float>(done) / static_cast<float>(voice.fadeFrames);
  return voice.fadeFrom + (voice.fadeTo - voice.fadeFrom) * FadeShape(voice.curve, t);
}

void Mixer::FinishFade(std::uint16_t index, Voice& voice) {
  voice.level = voice.fadeTo;
  voice.fadeFrames = 0;
  if (voice.fadeEnd == FadeEnd::Stop) EndVoice(index, voice);
  if (voice.fadeEnd == FadeEnd::Pause) voice.paused = true;
}

void Mixer::MixVoice(std::uint16_t index, Voice& voice, float* out, std::size_t frames) {
  const auto block = static_cast<std::uint32_t>(frames);
  const float levelEnd = FadeLevelAfter(voice, block);
  const float span = static_cast<float>(block);
  const BlockRamp ramp{voice.level,    (levelEnd - voice.level) / span,
                       voice.gainLeft, (voice.targetLeft - voice.gainLeft) / span,
                       voice.gainRight, (voice.targetRight - voice.gainRight) / span};
  std::size_t mixed = 0;
  while (mixed < frames) {
    BlockRamp part = ramp;
    const auto offset = static_cast<float>(mixed);
    part.levelStart += ramp.levelStep * offset;
    part.leftStart += ramp.leftStep * offset;
    part.rightStart += ramp.rightStep * offset;
    const std::size_t wanted = frames - mixed;
    const std::size_t got = voice.media->channels == 1
                                ? MixFrames<1>(*voice.media, voice.position, voice.rate, part, out + 2 * mixed, wanted)
                                : MixFrames<2>(*voice.media, voice.position, voice.rate, part, out + 2 * mixed, wanted);
    mixed += got;
    ReportMarkers(index, voice);
    if (voice.position < static_cast<double>(voice.media->frames())) break;
    // The media ran out: play it again or end the voice.
    if (voice.playsLeft == 1) {
      EndVoice(index, voice);
      return;
    }
    if (voice.playsLeft > 1) --voice.playsLeft;
    voice.position -= static_cast<double>(voice.media->frames());
    voice.nextMarker = 0;
    if (mixed == frames) break;
  }
  voice.gainLeft = voice.targetLeft;
  voice.gainRight = voice.targetRight;
  voice.level = levelEnd;
  if (voice.fadeFrames != 0) {
    voice.fadeDone += block;
    if (voice.fadeDone >= voice.fadeFrames) FinishFade(index, voice);
  }
}

void Mixer::ReportMarkers(std::uint16_t index, Voice& voice) {
  while (voice.nextMarker < voice.markerCount &&
         static_cast<double>(voice.markerFrames[voice.nextMarker]) < voice.position) {
    // Markers never take the room kept for end notices: a main thread that stops reading
    // loses markers, never the end of a voice.
    if (notices_.FreeSlots() > kMaxVoices) notices_.TryPush({MixerNotice::Kind::Marker, index, voice.nextMarker});
    ++voice.nextMarker;
  }
}

void Mixer::EndVoice(std::uint16_t index, Voice& voice) {
  voice.active = false;
  notices_.TryPush({MixerNotice::Kind::VoiceEnded, index, 0});
}

}  // namespace ashen::audio
